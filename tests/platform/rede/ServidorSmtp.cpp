/*
 * A minimal SMTP server for tests, built on ServidorTeste, where each connection runs Atende.
 * Atende reads commands line by line and fills one SessaoSmtp. Autentica handles AUTH for the one
 * configured mechanism. The session is stored only after DATA, while every password is stored as
 * soon as AUTH decodes it. Both lists are guarded by m_mutex, since the test thread reads them
 * through Sessoes and SenhasRecebidas. Separa, Partes and Decodifica parse the delivered MIME text
 * back for assertions.
 */
#include "ServidorSmtp.h"

#include <QRegularExpression>

namespace {

// Takes the text between the first '<' and the first '>'. For example, "MAIL FROM:<a@b>" gives
// "a@b". Missing or reversed brackets give an empty result.
QByteArray Argumento(const QByteArray& linha) {
    const qsizetype inicio = linha.indexOf('<') + 1, fim = linha.indexOf('>');
    return inicio > 0 && fim > inicio ? linha.mid(inicio, fim - inicio) : QByteArray();
}

} // namespace

// Every accepted connection is handed to Atende. tlsImplicito is passed to the underlying server
// along with the handler.
ServidorSmtp::ServidorSmtp(Config config)
    : m_config(std::move(config)), m_servidor([this](ConexaoTeste& c) { Atende(c); }, m_config.tlsImplicito) {
}

QList<SessaoSmtp> ServidorSmtp::Sessoes() {
    std::lock_guard trava(m_mutex);
    return m_sessoes;
}

// The second word must equal the configured mechanism, or the answer is 504. Returning false makes
// Atende drop the connection.
bool ServidorSmtp::Autentica(ConexaoTeste& c, const QByteArray& comando, SessaoSmtp& sessao) {
    const QList<QByteArray> partes = comando.split(' ');
    if (partes.value(1).toUpper() != m_config.mecanismo) {
        c.Escreve("504 mecanismo nao suportado\r\n");
        return false;
    }
    if (m_config.mecanismo == "PLAIN") {
        // PLAIN's answer may come on the AUTH line or after an empty 334 prompt. Decoded, it is
        // split on NUL into three fields; fields 1 and 2 are the user and the password.
        QByteArray resposta = partes.value(2);
        if (resposta.isEmpty()) {
            c.Escreve("334 \r\n");
            resposta = c.LeLinha().trimmed();
        }
        const QList<QByteArray> campos = QByteArray::fromBase64(resposta).split('\0');
        sessao.usuario = campos.value(1);
        sessao.senha = campos.value(2);
    } else {
        c.Escreve("334 VXNlcm5hbWU6\r\n");
        sessao.usuario = QByteArray::fromBase64(c.LeLinha().trimmed());
        c.Escreve("334 UGFzc3dvcmQ6\r\n");
        sessao.senha = QByteArray::fromBase64(c.LeLinha().trimmed());
    }
    // Records whether the channel was already encrypted when the credentials arrived.
    sessao.tlsAntesDoLogin = c.EmTls();
    {
        std::lock_guard trava(m_mutex);
        // Stored before the check, so a rejected password is still visible to tests.
        m_senhas.append(sessao.senha);
    }
    if (sessao.senha != m_config.senhaAceita) {
        c.Escreve("535 5.7.8 autenticacao recusada\r\n");
        return false;
    }
    c.Escreve("235 2.7.0 ok\r\n");
    return true;
}

void ServidorSmtp::Atende(ConexaoTeste& c) {
    SessaoSmtp sessao;
    c.Escreve("220 smtp.teste ESMTP\r\n");
    // The loop ends when a read returns empty, meaning the client closed, or on QUIT.
    for (QByteArray linha = c.LeLinha(); !linha.isEmpty(); linha = c.LeLinha()) {
        const QByteArray comando = linha.trimmed();
        const QByteArray verbo = comando.split(' ').value(0).toUpper();
        if (verbo == "EHLO") {
            QByteArray ofertas = "250-smtp.teste\r\n";
            // STARTTLS is offered only until TLS is active, so an EHLO after the upgrade leaves it
            // out.
            if (m_config.startTls && !c.EmTls())
                ofertas += "250-STARTTLS\r\n";
            c.Escreve(ofertas + "250 AUTH " + m_config.mecanismo + "\r\n");
        } else if (verbo == "STARTTLS" && m_config.startTls) {
            c.Escreve("220 pronto\r\n");
            if (!c.IniciaTls(m_config.startTls))
                return;
        } else if (verbo == "AUTH") {
            if (!Autentica(c, comando, sessao))
                return;
        } else if (verbo == "MAIL") {
            sessao.remetente = Argumento(comando);
            c.Escreve("250 ok\r\n");
        } else if (verbo == "RCPT") {
            const QByteArray destinatario = Argumento(comando);
            // Refusal is a substring match on the configured text. A refused address is not added
            // to the session.
            const bool recusa =
                !m_config.recusaDestinatario.isEmpty() && destinatario.contains(m_config.recusaDestinatario);
            if (!recusa)
                sessao.destinatarios.append(destinatario);
            c.Escreve(recusa ? "550 5.1.1 caixa inexistente\r\n" : "250 ok\r\n");
        } else if (verbo == "DATA") {
            c.Escreve("354 envie\r\n");
            // Reads until the lone "." line, removing the extra dot the client adds to lines that
            // start with one.
            for (QByteArray l = c.LeLinha(); !l.isEmpty() && l != ".\r\n"; l = c.LeLinha())
                sessao.mensagem += l.startsWith("..") ? l.mid(1) : l;
            Registra(sessao);
            c.Escreve("250 ok: na fila\r\n");
        } else if (verbo == "QUIT") {
            c.Escreve("221 tchau\r\n");
            break;
        } else {
            c.Escreve("502 comando desconhecido\r\n");
        }
    }
}

// Before the answer the client waits for, so the test reads it as soon as the call returns.
void ServidorSmtp::Registra(const SessaoSmtp& sessao) {
    std::lock_guard trava(m_mutex);
    m_sessoes.append(sessao);
}

QList<QByteArray> ServidorSmtp::SenhasRecebidas() {
    std::lock_guard trava(m_mutex);
    return m_senhas;
}

// Headers end at the first blank line. Folded lines ("\r\n ") are joined with one space. Names are
// lower-cased and values trimmed, which also drops the '\r' left by splitting on '\n'. A later
// header with the same name replaces an earlier one.
Parte Separa(const QByteArray& texto) {
    Parte parte;
    const qsizetype fim = texto.indexOf("\r\n\r\n");
    const QByteArray cabecalhos = texto.left(fim).replace("\r\n ", " ");
    for (const QByteArray& linha : cabecalhos.split('\n')) {
        const qsizetype p = linha.indexOf(':');
        parte.cabecalhos.insert(linha.left(p).toLower(), linha.mid(p + 1).trimmed());
    }
    parte.corpo = texto.mid(fim + 4);
    return parte;
}

QList<Parte> Partes(const Parte& mensagem) {
    const QByteArray tipo = mensagem.cabecalhos.value("content-type");
    // The boundary is what follows `boundary="` minus the closing quote. For example, SEP gives
    // the delimiter "\r\n--SEP".
    const QByteArray separador = "\r\n--" + tipo.mid(tipo.indexOf("boundary=\"") + 10).chopped(1);
    // A leading CRLF lets the first delimiter match the same pattern as the others.
    const QByteArray corpo = "\r\n" + mensagem.corpo;
    QList<Parte> partes;
    for (qsizetype p = corpo.indexOf(separador); p >= 0;) {
        const qsizetype inicio = p + separador.size();
        if (corpo.mid(inicio, 2) == "--")
            break;
        p = corpo.indexOf(separador, inicio);
        // Each part starts after the delimiter and its CRLF, and runs to the next delimiter. A
        // delimiter followed by "--" ends the loop.
        partes.append(Separa(corpo.mid(inicio + 2, p - inicio - 2)));
    }
    return partes;
}

// Decodes UTF-8 B encoded-words. Whitespace between two adjacent words is dropped, while text
// before the first word and non-blank text between words is kept. Bytes are joined before the
// UTF-8 conversion, so a character split across two words comes back whole.
QString Decodifica(const QByteArray& valor) {
    static const QRegularExpression palavra(R"(=\?UTF-8\?B\?([^?]*)\?=)");
    QString texto = QString::fromUtf8(valor);
    QByteArray bytes;
    qsizetype fimAnterior = 0;
    for (auto it = palavra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString entre = texto.mid(fimAnterior, m.capturedStart() - fimAnterior);
        if (fimAnterior == 0 || !entre.trimmed().isEmpty())
            bytes += entre.toUtf8();
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
        fimAnterior = m.capturedEnd();
    }
    return QString::fromUtf8(bytes + texto.mid(fimAnterior).toUtf8());
}
