// tefsimulador: plays the TEF client ("Gerenciador Padrão") on the two exchange folders.
//
//   tefsimulador --req DIR --resp DIR [--roteiro FILE] [--estado FILE]
//
// It takes each request from DIR/IntPos.001 (write-then-rename by the checkout),
// deletes it, acknowledges it with IntPos.Sts and, for CRT/CHQ/ADM/CNC, answers with
// IntPos.001 as the script says (see Roteiro.h). The state file (default: the response
// folder's parent + "tefsimulador.txt") lists every transaction as "NSU AMOUNT STATE
// COMMAND", STATE one of PENDENTE, CONFIRMADA, DESFEITA, CANCELADA, RECUSADA (ESTORNO
// for the cancellation itself); like a
// real client, a new card while one is still pending undoes the pending one first.
// While the customer pays a "pix" step, the QR code's text is in the response folder's
// IntPos.qrc. A step's menu and field questions go to the checkout's operator as
// IntPos.prg in the response folder; the answer comes back as IntPos.rsp in the request
// folder.

#include "Roteiro.h"
#include "platform/tef/ArquivoTEF.h"
#include "platform/tef/ComponenteTEF.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using tef::ArquivoTEF;
namespace pergunta = tef::pergunta;

namespace {

// One line of the state file. Valor is in cents, and Estado is one of the words written by Atende
// and Resposta.
struct Transacao {
    QString Nsu;
    qlonglong Valor = 0;
    QString Estado;
    QString Comando;
};

// Matches the name in any letter case, so "intpos.001" is found as well. Returns the full path of
// the first match, or an empty string when there is none.
QString Localiza(const QString& pasta, const QString& nome) {
    for (const QString& n : QDir(pasta).entryList(QDir::Files))
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return QDir(pasta).filePath(n);
    return {};
}

// Writes to "name.tmp" first and moves it into place, so a reader polling for the final name sees
// either the old file or the whole new one. If the temporary file cannot be opened, nothing is
// written.
void Escreve(const QString& pasta, const QString& nome, const QByteArray& bytes) {
    const QString temporario = QDir(pasta).filePath(nome + ".tmp");
    QFile f(temporario);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(bytes);
    f.close();
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    QFile::remove(QDir(pasta).filePath(nome));
    QFile::rename(temporario, QDir(pasta).filePath(nome));
}

// The timer in main drives Verifica. Atende then acknowledges with Status, may ask the operator
// through Pergunta, and answers through Resposta. m_transacoes and m_nsu persist across requests
// and are rewritten to ArquivoEstado after each change.
class Simulador {
public:
    QString Req, Resp, ArquivoEstado;
    Roteiro Passos;

    void CarregaEstado() {
        QFile f(ArquivoEstado);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        while (!f.atEnd()) {
            // Fields are split on single spaces, and lines with fewer than four fields are
            // skipped.
            const QStringList p = QString::fromUtf8(f.readLine()).trimmed().split(' ');
            if (p.size() < 4)
                continue;
            m_transacoes.append({p[0], p[1].toLongLong(), p[2], p[3]});
            // New NSUs continue after the highest one loaded. A refused NSU such as "R00000007"
            // fails toInt and counts as 0, so only approved NSUs raise m_nsu.
            m_nsu = std::max(m_nsu, p[0].toInt());
        }
    }

    void Verifica() {
        const QString caminho = Localiza(Req, "IntPos.001");
        if (caminho.isEmpty())
            return;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const ArquivoTEF requisicao = ArquivoTEF::Le(f.readAll());
        f.close();
        // A file the checkout is still writing is left in place and read again on the next tick.
        if (!requisicao.Completo())
            return;
        // The request is removed before it is answered, so the next tick does not handle it a
        // second time.
        QFile::remove(caminho);
        Atende(requisicao);
    }

private:
    void Registra(const QString& texto) {
        std::fprintf(stderr, "tefsimulador: %s\n", qPrintable(texto));
        std::fflush(stderr);
    }

    void GravaEstado() {
        // QSaveFile replaces the state file only on commit, so a failed write keeps the previous
        // contents.
        QSaveFile f(ArquivoEstado);
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (const Transacao& t : m_transacoes)
            f.write(
                QStringLiteral("%1 %2 %3 %4\n").arg(t.Nsu).arg(t.Valor).arg(t.Estado, t.Comando).toUtf8());
        f.commit();
    }

    // Searches newest first. An empty NSU selects the most recent PENDENTE transaction; any other
    // value selects the most recent transaction with that NSU, whatever its state.
    Transacao* Busca(const QString& nsu) {
        for (auto it = m_transacoes.rbegin(); it != m_transacoes.rend(); ++it)
            if (nsu.isEmpty() ? it->Estado == QLatin1String("PENDENTE") : it->Nsu == nsu)
                return &*it;
        return nullptr;
    }

    void Status(const ArquivoTEF& requisicao, bool idErrado = false) {
        ArquivoTEF status;
        status.Define(0, requisicao.Valor(0));
        qlonglong id = 0;
        requisicao.Inteiro(1, 0, id);
        // Echoes the request's command and id. With idErrado the id is off by one, for example 42
        // becomes 43, so the status does not match the request.
        status.Define(1, QString::number(idErrado ? id + 1 : id));
        Escreve(Resp, "IntPos.Sts", status.Texto());
    }

    void Atende(const ArquivoTEF& requisicao) {
        const QString comando = requisicao.Valor(0).trimmed().toUpper();
        Registra(QStringLiteral("%1 %2").arg(comando, requisicao.Valor(1)));
        // ATV is only acknowledged and uses no script step.
        if (comando == QLatin1String("ATV")) {
            Status(requisicao);
            return;
        }
        if (comando == QLatin1String("CNF") || comando == QLatin1String("NCN")) {
            // The NSU comes from field 012, and an empty one falls back to the newest pending
            // transaction. Only a PENDENTE transaction changes state, but the state file is
            // rewritten either way.
            if (Transacao* t = Busca(requisicao.Valor(12).trimmed());
                t && t->Estado == QLatin1String("PENDENTE"))
                t->Estado = comando == QLatin1String("CNF") ? "CONFIRMADA" : "DESFEITA";
            GravaEstado();
            Status(requisicao);
            return;
        }
        // Every command other than ATV, CNF and NCN uses up one step, including CNC, ADM and any
        // unrecognised command.
        const PassoRoteiro passo = Passos.Proximo();
        const QString status = passo.Opcao("status");
        // With "status=nenhum" neither IntPos.Sts nor a response is written, and the step is still
        // consumed. A numeric value delays the acknowledgement, and a non-numeric one converts to
        // 0 ms.
        if (status == QLatin1String("nenhum")) {
            Registra("sem resposta");
            return;
        }
        if (!status.isEmpty())
            QThread::msleep(status.toUInt());
        // A new card while the last one is unconfirmed: that one is undone.
        if (comando == QLatin1String("CRT") || comando == QLatin1String("CHQ")) {
            // At most one transaction is undone per request: the newest pending one. Because it is
            // marked before the new answer is written, a pending CRT followed by a new CRT leaves
            // the first as DESFEITA.
            if (Transacao* pendente = Busca({})) {
                pendente->Estado = "DESFEITA";
                Registra("transação pendente " + pendente->Nsu + " desfeita");
            }
        }
        Status(requisicao, passo.Opcao("id") == QLatin1String("statuserrado"));

        // Cleared for each request so that an earlier step's menu choice or installment answer
        // cannot affect this response.
        m_parcelasPerguntadas = 0;
        m_opcaoEscolhida.clear();
        // A cancelled or unanswered question becomes a refusal built from the same step. Resposta
        // records it as RECUSADA with the default code 51 unless the step sets "codigo".
        if (!Pergunta(requisicao, passo)) {
            PassoRoteiro cancelado = passo;
            cancelado.Acao = "recusa";
            cancelado.Opcoes["mensagem"] = "OPERACAO CANCELADA";
            Escreve(Resp, "IntPos.001", Resposta(comando, requisicao, cancelado));
            return;
        }

        // While the customer pays, the QR text, with the request id from field 001 inserted, sits
        // in IntPos.qrc for "espera" ms (1500 by default). It is removed before the answer is
        // written.
        if (passo.Acao == QLatin1String("pix")) {
            Escreve(Resp, "IntPos.qrc",
                    QStringLiteral("00020101021226860014br.gov.bcb.pix2564pix.exemplo.com.br/qr/v2/%1"
                                   "5204000053039865802BR5909SIMULADOR6009SAO PAULO62070503***6304ABCD")
                        .arg(requisicao.Valor(1))
                        .toUtf8());
            QThread::msleep(passo.Inteiro("espera", 1500));
            QFile::remove(QDir(Resp).filePath("IntPos.qrc"));
        } else if (passo.Tem("espera")) {
            QThread::msleep(passo.Inteiro("espera", 0));
        }

        if (passo.Acao == QLatin1String("lixo")) {
            // The garbage is written as exactly 21 bytes. No NSU is used and nothing is recorded
            // in the state file.
            Escreve(Resp, "IntPos.001", QByteArray("\x01\xff\xfe garbage \x80\x81\r\n???\n", 21));
            return;
        }
        const QByteArray texto = Resposta(comando, requisicao, passo);
        if (passo.Tem("incompleto")) {
            // Cuts the text at its last "999-999", so the checkout never sees the end of the
            // record. If that marker were absent, left(-1) would keep the whole text. Resposta has
            // already recorded the transaction by this point.
            Escreve(Resp, "IntPos.001", texto.left(texto.lastIndexOf("999-999")));
            return;
        }
        if (passo.Tem("duasetapas")) {
            // The first half is written, and 600 ms later the full text replaces it, so a reader
            // polling at that moment can find a truncated response.
            Escreve(Resp, "IntPos.001", texto.left(texto.size() / 2));
            QThread::msleep(600);
        }
        Escreve(Resp, "IntPos.001", texto);
    }

    // The step's menu ("menu=OPCAO,OPCAO") and then its field ("campo=TITULO", with
    // "minimo", "maximo", "tipocampo", "mascara", "inicial", "oculto"), each answered by the
    // operator at the checkout. false when the operator cancelled or nobody answered.
    bool Pergunta(const ArquivoTEF& requisicao, const PassoRoteiro& passo) {
        // Numbers the questions within one request: a menu is question 1, and a field is 1 without
        // a menu or 2 after one.
        int numero = 0;
        if (passo.Tem("menu")) {
            ArquivoTEF p = NovaPergunta("MENU", requisicao, ++numero, passo.Opcao("titulo"));
            const QStringList opcoes = passo.Opcao("menu").split(',');
            for (int i = 0; i < opcoes.size(); ++i)
                p.Define(pergunta::Opcao, i + 1, opcoes[i]);
            p.Define(pergunta::Selecionada, passo.Opcao("selecionada", "0"));
            QString resposta;
            if (!Pergunta(p, resposta))
                return false;
            // The answer is used directly as a zero-based index into the script's options, so "0"
            // picks the first option. A number past the end, or a non-number, leaves the choice
            // empty.
            m_opcaoEscolhida = opcoes.value(resposta.toInt());
            Registra("opção escolhida: " + m_opcaoEscolhida);
        }
        if (passo.Tem("campo")) {
            const QString titulo = passo.Opcao("campo");
            ArquivoTEF p = NovaPergunta("CAMPO", requisicao, ++numero, titulo);
            p.Define(pergunta::Minimo, passo.Opcao("minimo", "0"));
            p.Define(pergunta::Maximo, passo.Opcao("maximo", "0"));
            p.Define(pergunta::Tipo, passo.Opcao("tipocampo", "1"));
            p.Define(pergunta::Mascara, passo.Opcao("mascara"));
            p.Define(pergunta::Inicial, passo.Opcao("inicial"));
            p.Define(pergunta::Oculto, passo.Tem("oculto") ? "1" : "0");
            QString resposta;
            if (!Pergunta(p, resposta))
                return false;
            Registra("campo " + titulo + ": " + (passo.Tem("oculto") ? QStringLiteral("***") : resposta));
            // Any field whose title contains "PARCELAS", in any case, supplies the installments.
            // An answer that is not a number gives 0, and Resposta then falls back to the
            // request's field 018.
            if (titulo.contains("PARCELAS", Qt::CaseInsensitive))
                m_parcelasPerguntadas = resposta.toInt();
        }
        return true;
    }

    // Every question carries the type in 000 and the request id in 001, so Pergunta can match the
    // operator's answer to this request and this question.
    ArquivoTEF NovaPergunta(const QString& tipo, const ArquivoTEF& requisicao, int numero,
                            const QString& titulo) {
        ArquivoTEF p;
        p.Define(0, tipo);
        p.Define(1, requisicao.Valor(1));
        p.Define(pergunta::Numero, QString::number(numero));
        p.Define(pergunta::Titulo, titulo);
        return p;
    }

    bool Pergunta(const ArquivoTEF& p, QString& resposta) {
        // Removes a leftover answer first, so one from an earlier question cannot be taken for
        // this one.
        QFile::remove(QDir(Req).filePath("IntPos.rsp"));
        Escreve(Resp, "IntPos.prg", p.Texto());
        // The operator takes the time needed; an installation that is gone ends the wait.
        for (int i = 0; i < 10 * 600 && QFileInfo::exists(Req); ++i) {
            QThread::msleep(100);
            const QString caminho = Localiza(Req, "IntPos.rsp");
            QFile f(caminho);
            if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly))
                continue;
            const ArquivoTEF r = ArquivoTEF::Le(f.readAll());
            f.close();
            if (!r.Completo())
                continue;
            QFile::remove(caminho);
            // An answer with another id or question number is deleted and ignored, and the wait
            // goes on.
            if (r.Valor(1) != p.Valor(1) || r.Valor(pergunta::Numero) != p.Valor(pergunta::Numero))
                continue;
            resposta = r.Valor(pergunta::Resposta);
            // Field 009 equal to "0" means the operator answered; any other value counts as
            // cancelled.
            const bool respondida = r.Valor(9).trimmed() == QLatin1String("0");
            Registra(respondida ? QStringLiteral("pergunta respondida")
                                : QStringLiteral("pergunta cancelada"));
            return respondida;
        }
        // On timeout the question is withdrawn so the checkout stops showing it.
        QFile::remove(QDir(Resp).filePath("IntPos.prg"));
        Registra("pergunta sem resposta");
        return false;
    }

    QByteArray Resposta(const QString& comando, const ArquivoTEF& requisicao, const PassoRoteiro& passo) {
        ArquivoTEF r;
        r.Define(0, comando);
        qlonglong id = 0;
        requisicao.Inteiro(1, 0, id);
        // Echoes the request id, or id + 1 with "id=errado" so the response does not match the
        // request. Field 002 is copied only when the request has it.
        r.Define(1, QString::number(passo.Opcao("id") == QLatin1String("errado") ? id + 1 : id));
        if (requisicao.Tem(2))
            r.Define(2, requisicao.Valor(2));
        qlonglong valor = 0;
        requisicao.Inteiro(3, 0, valor);
        // The "valor" option replaces the requested amount in cents. The recorded amount and the
        // receipt both use the replaced value.
        valor = passo.Opcao("valor", QString::number(valor)).toLongLong();
        r.Define(3, QString::number(valor));
        r.Define(4, "0");

        Transacao t;
        t.Valor = valor;
        t.Comando = comando;
        if (passo.Acao == QLatin1String("recusa")) {
            r.Define(9, passo.Opcao("codigo", "51"));
            r.Define(28, "0");
            r.Define(30, passo.Opcao("mensagem", "TRANSACAO NEGADA"));
            // Refused NSUs use a separate "R" series; for example, m_nsu 4 gives "R00000005". They
            // share the counter with approvals.
            t.Nsu = QStringLiteral("R%1").arg(++m_nsu, 8, 10, QChar('0'));
            t.Estado = "RECUSADA";
            m_transacoes.append(t);
            GravaEstado();
            return Formata(r, passo);
        }

        const bool pix = passo.Acao == QLatin1String("pix");
        const QString nsu = QStringLiteral("%1").arg(++m_nsu, 9, 10, QChar('0'));
        // The authorisation code is derived from the NSU counter. For example, m_nsu 5 gives 5 ×
        // 7919 = 39595, written as "039595".
        const QString autorizacao = QStringLiteral("%1").arg((m_nsu * 7919) % 1000000, 6, 10, QChar('0'));
        const QDateTime agora = QDateTime::currentDateTime();
        // The network is taken from the step, then from request field 010, then "REDECARD".
        const QString rede =
            passo.Opcao("rede", requisicao.Valor(10).isEmpty() ? "REDECARD" : requisicao.Valor(10));
        const QString bandeira = passo.Opcao("bandeira", pix ? "PIX" : "MASTERCARD");
        // Installments are taken from the step's "parcelas" first, then from the operator's
        // answer, then from request field 018.
        int parcelas = passo.Inteiro("parcelas", m_parcelasPerguntadas > 0 ? m_parcelasPerguntadas
                                                                           : requisicao.Valor(18).toInt());
        const bool debito = requisicao.Valor(731).trimmed() == QLatin1String("2") ||
                            m_opcaoEscolhida.contains("DEBITO", Qt::CaseInsensitive);
        const bool lojista = requisicao.Valor(732).trimmed() == QLatin1String("3") ||
                             m_opcaoEscolhida.contains("LOJ", Qt::CaseInsensitive);
        // Debit gives 20. More than one installment gives 11 when they are financed by the
        // merchant, otherwise 12. Otherwise the type is 10. For example, 3 installments with the
        // menu choice "PARCELADO LOJA" give 11. The "tipo" option overrides all of these.
        int tipo = debito ? 20 : parcelas > 1 ? (lojista ? 11 : 12) : 10;
        tipo = passo.Inteiro("tipo", tipo);

        r.Define(9, "0");
        r.Define(10, rede);
        if (!pix)
            r.Define(11, QString::number(tipo));
        r.Define(12, nsu);
        r.Define(13, autorizacao);
        r.Define(15, agora.toString("ddMMhhmmss"));
        if (parcelas > 1) {
            // 11 is reported as "0" and every other installment type as "1".
            r.Define(17, tipo == 11 ? "0" : "1");
            r.Define(18, QString::number(parcelas));
        }
        r.Define(22, agora.toString("ddMMyyyy"));
        r.Define(23, agora.toString("hhmmss"));
        r.Define(27, agora.toString("ddMMyyyyhhmmss") + nsu);
        // Formats cents as reais; for example, 12345 gives "123,45" and 5 gives "0,05".
        const QString valorTexto =
            QStringLiteral("%1,%2").arg(valor / 100).arg(valor % 100, 2, 10, QChar('0'));
        // Any type from 20 to 25 is printed as debit, including one forced with the "tipo" option.
        const QString operacao = pix                        ? QStringLiteral("PIX")
                                 : tipo >= 20 && tipo <= 25 ? QStringLiteral("DEBITO")
                                 : parcelas > 1 ? QStringLiteral("CREDITO PARCELADO %1X").arg(parcelas)
                                                : QStringLiteral("CREDITO A VISTA");
        // The four common lines form the short receipt in 028/029. Each full copy in 712/713 and
        // 714/715 prepends its own header, making five lines.
        const QStringList comum{bandeira + " " + operacao, "CARTAO ************4821",
                                agora.toString("dd/MM/yy hh:mm") + " NSU:" + nsu,
                                "AUT:" + autorizacao + "  VALOR: R$ " + valorTexto};
        const QStringList cliente = QStringList{"VIA CLIENTE - " + rede} + comum;
        const QStringList loja = QStringList{"VIA ESTABELECIMENTO - " + rede} + comum;
        r.Define(28, QString::number(comum.size()));
        for (int i = 0; i < comum.size(); ++i)
            r.Define(29, i + 1, comum[i]);
        r.Define(30, "TRANSACAO APROVADA");
        r.Define(40, bandeira);
        r.Define(712, QString::number(cliente.size()));
        for (int i = 0; i < cliente.size(); ++i)
            r.Define(713, i + 1, cliente[i]);
        r.Define(714, QString::number(loja.size()));
        for (int i = 0; i < loja.size(); ++i)
            r.Define(715, i + 1, loja[i]);
        // Field 729 is "2" unless the step sets "confirmacao". Only "1" records the sale as
        // CONFIRMADA; anything else leaves it PENDENTE until CNF or NCN.
        r.Define(729, passo.Opcao("confirmacao", "2"));
        r.Define(730, "1");
        if (!pix) {
            r.Define(731, tipo >= 20 && tipo <= 25 ? "2" : "1");
            r.Define(732, parcelas > 1 ? (tipo == 11 ? "3" : "2") : "1");
        }
        r.Define(737, passo.Opcao("vias", "3"));
        if (passo.Tem("sem"))
            r.Remove(passo.Opcao("sem").left(3).toInt(), passo.Opcao("sem").mid(4).toInt());

        if (comando == QLatin1String("CNC")) {
            // The cancelled sale is found by request field 012. An empty value selects the newest
            // pending sale. If nothing is found, only the ESTORNO line is added.
            if (Transacao* original = Busca(requisicao.Valor(12).trimmed()))
                original->Estado = "CANCELADA";
            // Field 729 is set after the "sem" removal, so a CNC response always carries 729 as
            // "1".
            r.Define(729, "1");
            t.Estado = "ESTORNO";
        } else {
            t.Estado = r.Valor(729) == QLatin1String("1") ? "CONFIRMADA" : "PENDENTE";
        }
        t.Nsu = nsu;
        m_transacoes.append(t);
        // The state is saved before the response is written, so a crash in between still leaves
        // the transaction on record.
        GravaEstado();
        return Formata(r, passo);
    }

    // Receipt lines between quotes unless "semaspas"; LF-only lines with "lf".
    static QByteArray Formata(ArquivoTEF r, const PassoRoteiro& passo) {
        // Keys have the form "NNN-III", with the field number in the first three characters and
        // the line index after the dash.
        const auto campos = r.Campos();
        if (!passo.Tem("semaspas"))
            for (const auto& [chave, valor] : campos) {
                const int campo = chave.left(3).toInt();
                // Only the receipt-line fields are quoted. r is a copy, so the caller's ArquivoTEF
                // keeps its unquoted values.
                if (campo == 29 || campo == 711 || campo == 713 || campo == 715)
                    r.Define(campo, chave.mid(4).toInt(), '"' + valor + '"');
            }
        QByteArray texto = r.Texto();
        // Changes every CRLF from r.Texto() into a lone LF.
        if (passo.Tem("lf"))
            texto.replace("\r\n", "\n");
        return texto;
    }

    QList<Transacao> m_transacoes;
    // The last NSU number handed out, shared by approved and refused transactions.
    int m_nsu = 0;
    // Both of these hold only the current request's answers and are reset in Atende before
    // Pergunta runs.
    int m_parcelasPerguntadas = 0;
    QString m_opcaoEscolhida;
};

// Started detached by the checkout, the simulator inherits its open files, among them the
// databases whose engine lock would then outlive the checkout and keep its next start out.
void FechaArquivosHerdados() {
    // Descriptors 0 to 2 stay open so the stderr log keeps working. If sysconf cannot give a
    // limit, descriptors up to 1023 are closed.
    const long limite = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limite > 0 ? limite : 1024); ++fd)
        close(fd);
}

} // namespace

int main(int argc, char** argv) {
    FechaArquivosHerdados();
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription("Simulador do cliente TEF (troca de arquivos)");
    opcoes.addHelpOption();
    opcoes.addOption({"req", "Pasta de requisições.", "pasta"});
    opcoes.addOption({"resp", "Pasta de respostas.", "pasta"});
    opcoes.addOption({"roteiro", "Roteiro do comportamento.", "arquivo"});
    opcoes.addOption({"estado", "Arquivo com as transações e seus estados.", "arquivo"});
    opcoes.process(app);
    // Both folders are required; the program exits with code 2 without them, as it does for a bad
    // script.
    if (!opcoes.isSet("req") || !opcoes.isSet("resp")) {
        std::fprintf(stderr, "tefsimulador: informe --req e --resp\n");
        return 2;
    }
    Simulador simulador;
    simulador.Req = opcoes.value("req");
    simulador.Resp = opcoes.value("resp");
    for (const QString& pasta : {simulador.Req, simulador.Resp})
        QDir().mkpath(pasta);
    simulador.ArquivoEstado = opcoes.value("estado");
    if (simulador.ArquivoEstado.isEmpty())
        simulador.ArquivoEstado =
            QFileInfo(QDir(simulador.Resp).absolutePath()).dir().filePath("tefsimulador.txt");
    if (opcoes.isSet("roteiro")) {
        QString erro;
        if (!simulador.Passos.Carrega(opcoes.value("roteiro"), erro)) {
            std::fprintf(stderr, "tefsimulador: roteiro %s: %s\n", qPrintable(opcoes.value("roteiro")),
                         qPrintable(erro));
            return 2;
        }
    }
    // The state is loaded before the timer starts, so the first request already continues the
    // saved NSU series.
    simulador.CarregaEstado();
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        // the installation it served is gone (a removed test folder): nothing left to answer
        if (!QFileInfo::exists(simulador.Req))
            app.quit();
        else
            simulador.Verifica();
    });
    // Verifica runs on the event loop, and its sleeps and question waits block it. Requests are
    // therefore handled strictly one at a time, and the folder check pauses while a request is
    // served.
    relogio.start(50);
    // "pronto" is printed only after the folders, the script and the state are ready.
    std::fprintf(stderr, "tefsimulador: pronto\n");
    std::fflush(stderr);
    return app.exec();
}
