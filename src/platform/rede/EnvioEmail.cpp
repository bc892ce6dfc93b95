/*
 * Builds an internet mail message from a MensagemEmail and delivers it over SMTP with libcurl.
 * Small helpers check addresses, turn non-ASCII header text into UTF-8 encoded words, and produce
 * the header block and base64 body parts. MontaMensagem joins these into one text part, or into a
 * multipart/mixed with one part per attachment. Envia gathers the envelope recipients, builds the
 * message, sets up a curl handle and streams the bytes through Leitura's read callback. Addresses
 * in copiaOculta go only into the envelope, never into the headers.
 */
#include "platform/rede/EnvioEmail.h"

#include "platform/rede/Curl.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <cstring>

namespace Rede {

namespace {

// Line end used throughout the message, including the folds that continue a header on the next
// line after a leading space.
const QByteArray Crlf = "\r\n";

QString Endereco(const QString& texto) {
    // Exactly one '@', with no whitespace, brackets, commas, semicolons, colons, quotes or
    // backslashes on either side. "a@b" passes, while "Nome <a@b>" and "a@b,c@d" throw, so an
    // address cannot break its angle brackets, add recipients or span lines.
    static const QRegularExpression valido(R"(^[^\s<>()\[\],;:"@\\]+@[^\s<>()\[\],;:"@\\]+$)");
    const QString endereco = texto.trimmed();
    // The echoed text is cut to 80 characters so that a long input does not flood the error shown
    // to the operator.
    if (!valido.match(endereco).hasMatch())
        throw ErroRede(TipoErroRede::Outro,
                       QString("Endereço de e-mail inválido: \"%1\".").arg(endereco.left(80)));
    return endereco;
}

// Only printable ASCII (0x20 to 0x7e) goes into a header as it stands; a tab, a control character
// or any accented letter sends the text to encoded words.
bool SoAscii(const QString& texto) {
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 encoded words short enough for a header line of 78 characters, never cutting
// a UTF-8 character.
QByteArray PalavrasCodificadas(const QString& texto) {
    QList<QByteArray> palavras;
    QByteArray pedaco;
    const auto fecha = [&] {
        palavras.append("=?UTF-8?B?" + pedaco.toBase64() + "?=");
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A surrogate pair is taken as one character, so a character outside the BMP is converted
        // whole and never split between two words.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray caractere = texto.mid(i, n).toUtf8();
        i += n - 1;
        // 39 bytes become 52 base64 characters; with "=?UTF-8?B?" and "?=" a word is 64
        // characters, and 73 after "Subject: ", which stays within 78.
        if (pedaco.size() + caractere.size() > 39)
            fecha();
        pedaco += caractere;
    }
    // Also closes one word when nothing was added, so the result is never empty.
    if (!pedaco.isEmpty() || palavras.isEmpty())
        fecha();
    // Each further word starts a folded line; decoders drop the whitespace between adjacent
    // encoded words, so the text reads as one.
    return palavras.join(Crlf + " ");
}

// CR and LF become spaces so that a name, subject or file name cannot end its header line and
// start another.
QString SemQuebras(const QString& texto) {
    QString limpo = texto;
    limpo.replace('\r', ' ').replace('\n', ' ');
    return limpo;
}

QByteArray TextoCabecalho(const QString& texto) {
    const QString limpo = SemQuebras(texto);
    return SoAscii(limpo) ? limpo.toLatin1() : PalavrasCodificadas(limpo);
}

QByteArray Aspas(const QString& texto) {
    const QString limpo = SemQuebras(texto);
    if (!SoAscii(limpo))
        return "\"" + PalavrasCodificadas(limpo) + "\"";
    QByteArray ascii = limpo.toLatin1();
    // Backslashes are escaped before quotes; in the other order the backslash added for each quote
    // would be doubled.
    ascii.replace('\\', "\\\\").replace('"', "\\\"");
    return "\"" + ascii + "\"";
}

QByteArray ListaEnderecos(const QStringList& enderecos) {
    QList<QByteArray> partes;
    for (const QString& e : enderecos)
        partes.append("<" + Endereco(e).toUtf8() + ">");
    // Every address after the first goes on its own folded line, keeping long recipient lists
    // short per line.
    return partes.join("," + Crlf + " ");
}

QByteArray Base64EmLinhas(const QByteArray& dados) {
    const QByteArray b64 = dados.toBase64();
    QByteArray linhas;
    // MIME lines of 76 characters: 100 bytes give 136 characters, written as lines of 76 and 60,
    // each ending in CRLF.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        linhas += b64.mid(i, 76) + Crlf;
    return linhas;
}

QByteArray DataEmail(const QDateTime& data) {
    // The offset in minutes gives the numeric zone: -10800 seconds is -180 minutes, written "
    // -0300".
    const int minutos = data.offsetFromUtc() / 60;
    // The C locale gives the English day and month names the Date header needs, whatever the
    // system language.
    return QLocale::c().toString(data, "ddd, dd MMM yyyy hh:mm:ss").toLatin1() +
           QString::asprintf(" %c%02d%02d", minutos < 0 ? '-' : '+', qAbs(minutos) / 60, qAbs(minutos) % 60)
               .toLatin1();
}

// Two 64-bit random numbers in hex, up to 32 characters, used for the Message-ID and the part
// separator.
QByteArray Aleatorio() {
    return QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

QByteArray Cabecalhos(const MensagemEmail& m, const QDateTime& data) {
    const QByteArray remetente = Endereco(m.remetente).toUtf8();
    QByteArray h;
    h += "From: " + (m.nomeRemetente.isEmpty() ? QByteArray() : Aspas(m.nomeRemetente) + " ") + "<" +
         remetente + ">" + Crlf;
    if (!m.para.isEmpty())
        h += "To: " + ListaEnderecos(m.para) + Crlf;
    if (!m.copia.isEmpty())
        h += "Cc: " + ListaEnderecos(m.copia) + Crlf;
    h += "Subject: " + TextoCabecalho(m.assunto) + Crlf;
    h += "Date: " + DataEmail(data) + Crlf;
    // Endereco has already ensured exactly one '@', so the part after it is the sender's domain.
    h += "Message-ID: <" + Aleatorio() + "@" + remetente.mid(remetente.indexOf('@') + 1) + ">" + Crlf;
    if (m.confirmacaoLeitura)
        h += "Disposition-Notification-To: <" + remetente + ">" + Crlf;
    h += "MIME-Version: 1.0" + Crlf;
    return h;
}

QByteArray ParteTexto(const QString& corpo) {
    QString normalizado = corpo;
    // CR is removed before LF is widened, so "a\r\nb" and "a\nb" both become "a\r\nb" and a lone
    // CR is dropped.
    normalizado.remove('\r').replace('\n', "\r\n");
    return "Content-Type: text/plain; charset=UTF-8" + Crlf + "Content-Transfer-Encoding: base64" + Crlf +
           Crlf + Base64EmLinhas(normalizado.toUtf8());
}

QByteArray ParteAnexo(const Anexo& anexo) {
    QByteArray tipo = anexo.tipo.isEmpty() ? QByteArray("application/octet-stream") : anexo.tipo;
    // The type goes into a header line, so any line break in it is removed.
    tipo.replace('\r', "").replace('\n', "");
    const QByteArray nome = Aspas(anexo.nome);
    return "Content-Type: " + tipo + ";" + Crlf + " name=" + nome + Crlf +
           "Content-Transfer-Encoding: base64" + Crlf + "Content-Disposition: attachment;" + Crlf +
           " filename=" + nome + Crlf + Crlf + Base64EmLinhas(anexo.conteudo);
}

// Feeds the message to libcurl's upload.
struct Leitura {
    // Held by reference: the buffer must outlive the transfer, which Envia ensures by keeping it
    // until curl_easy_perform returns.
    const QByteArray& dados;
    qsizetype posicao = 0;

    static size_t Le(char* destino, size_t tamanho, size_t itens, void* eu) {
        auto* l = static_cast<Leitura*>(eu);
        // Copies at most what curl's buffer holds and moves on; once everything is sent it returns
        // 0, which curl takes as the end of the upload.
        const size_t n = qMin(tamanho * itens, size_t(l->dados.size() - l->posicao));
        std::memcpy(destino, l->dados.constData() + l->posicao, n);
        l->posicao += qsizetype(n);
        return n;
    }
};

QStringList Destinatarios(const MensagemEmail& m) {
    QStringList todos;
    // To, then Cc, then Bcc; a repeat that differs only in case is dropped, keeping the first
    // spelling. An invalid address throws here, before any connection.
    for (const QStringList* lista : {&m.para, &m.copia, &m.copiaOculta})
        for (const QString& e : *lista)
            if (!todos.contains(Endereco(e), Qt::CaseInsensitive))
                todos.append(Endereco(e));
    return todos;
}

} // namespace

Anexo Anexo::DeArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroRede(TipoErroRede::Arquivo, QString("Não foi possível ler o anexo %1.").arg(caminho));
    // Only the file name, without its folders, is used as the attachment name, and the type is
    // always the generic one.
    return Anexo{QFileInfo(caminho).fileName(), f.readAll(), "application/octet-stream"};
}

QByteArray MontaMensagem(const MensagemEmail& m, const QDateTime& data, const QByteArray& separador) {
    QByteArray texto = Cabecalhos(m, data);
    if (m.anexos.isEmpty())
        return texto + ParteTexto(m.corpo);
    // Envia passes a separator starting with "=_"; '_' is not a base64 character, so the encoded
    // parts cannot contain it.
    texto += "Content-Type: multipart/mixed; boundary=\"" + separador + "\"" + Crlf + Crlf;
    texto += "--" + separador + Crlf + ParteTexto(m.corpo);
    for (const Anexo& anexo : m.anexos)
        texto += "--" + separador + Crlf + ParteAnexo(anexo);
    // The closing delimiter has a trailing "--" and ends the multipart body.
    return texto + "--" + separador + "--" + Crlf;
}

namespace {

QUrl UrlServidor(const ConfigSmtp& config) {
    QUrl url;
    // ssl uses implicit TLS (smtps); tls alone keeps smtp and relies on CURLOPT_USE_SSL below to
    // demand STARTTLS.
    url.setScheme(config.ssl ? "smtps" : "smtp");
    url.setHost(config.host.trimmed(), QUrl::StrictMode);
    url.setPort(config.porta);
    // A host that QUrl refuses in strict mode, an empty host or a port outside 1 to 65535 throws
    // before curl is set up.
    if (!url.isValid() || url.host().isEmpty() || config.porta <= 0 || config.porta > 65535)
        throw ErroRede(
            TipoErroRede::Outro,
            QString("Servidor de e-mail inválido: \"%1\" porta %2.").arg(config.host).arg(config.porta));
    return url;
}

void AplicaConexao(CURL* c, const ConfigSmtp& config, const QUrl& url) {
    curl_easy_setopt(c, CURLOPT_URL, url.toString().toUtf8().constData());
    // Limits the handle to SMTP, so the URL cannot make curl speak any other protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    Curl::AplicaSeguranca(c, {config.verificaPeer, config.arquivoCA, {}});
    // With CURLUSESSL_ALL the transfer fails instead of continuing unencrypted when the server
    // offers no TLS.
    if (config.ssl || config.tls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!config.usuario.isEmpty()) {
        // libcurl copies string options, so the temporary UTF-8 buffer may go away after the call.
        curl_easy_setopt(c, CURLOPT_USERNAME, config.usuario.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, config.senha.constData());
    }
}

} // namespace

void EnvioEmail::Envia(const MensagemEmail& mensagem) const {
    const QStringList destinatarios = Destinatarios(mensagem);
    // Checked first, so no connection is opened for a message that has nowhere to go.
    if (destinatarios.isEmpty())
        throw ErroRede(TipoErroRede::Outro, "Informe ao menos um destinatário para o e-mail.");
    const QByteArray conteudo = MontaMensagem(mensagem, QDateTime::currentDateTime(), "=_pdv_" + Aleatorio());
    const QUrl url = UrlServidor(m_config);

    Curl::Easy easy = Curl::NovoEasy(m_config.tempoConexaoMs, m_config.tempoTotalMs);
    CURL* c = easy.get();
    // Filled by curl with a readable reason; it is on this call's stack and lives through
    // curl_easy_perform.
    char detalhe[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    AplicaConexao(c, m_config, url);
    // Goes through Endereco again, so the envelope sender meets the same rule as the From header.
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + Endereco(mensagem.remetente).toUtf8() + ">").constData());
    Curl::Lista rcpt;
    for (const QString& d : destinatarios)
        Curl::Acrescenta(rcpt, "<" + d.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Reads from conteudo, which stays alive until the end of this method.
    Leitura leitura{conteudo};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Leitura::Le);
    curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
    // The known size lets curl send the message without guessing its end.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(conteudo.size()));

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo == CURLE_OK)
        return;
    long resposta = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta);
    // A refused login, or a failure without an SMTP error reply (a code below 400, for example 0
    // when nothing came back), goes to Curl::Erro. A reply such as 550 becomes Recusado with its
    // code.
    if (codigo == CURLE_LOGIN_DENIED || resposta < 400)
        throw Curl::Erro(codigo, url.host(), detalhe);
    // curl's detail goes only to the log; the operator message carries just the host and the code.
    qCWarning(lcRede) << url.host() << detalhe;
    throw ErroRede(
        TipoErroRede::Recusado,
        QString("O servidor de e-mail %1 recusou a mensagem (código %2).").arg(url.host()).arg(resposta),
        url.host());
}

} // namespace Rede
