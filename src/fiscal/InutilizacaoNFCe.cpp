/*
 * Voids NFC-e numbers at SEFAZ and records each voiding. InutilizaFaixa sends one range through
 * the SefazNFCe client. On a 102 answer it saves the returned XML to Vendas/Inutilizadas/, then
 * records the voiding in TBINUTILIZADOS and moves the NFE_NUMERO counter in one transaction, then
 * copies the XML to the XML store; a 563 is recorded without XML. InutilizaNumeracao walks every
 * number between the lowest and highest CFE of issued sales (STATUS_NOTA=3) in the period, skips
 * those already voided or held by a sale, and voids the rest one at a time, printing the report of
 * each new voiding. It then deletes this year's unpaid sales that never got a number, and shows
 * the numbers that failed in one closing message.
 */
#include "fiscal/InutilizacaoNFCe.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/RelatorioInutilizacao.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/XMLBanco.h"
#include "persistence/Transacao.h"
#include "persistence/vo/TNfeCabecalhoVO.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace InutilizacaoNFCe {

namespace {

// Runs a prepared query and turns a database error into std::runtime_error carrying the driver's
// text, so the callers here never check exec themselves.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Series from the first NFE_NUMERO row, read as text and trimmed; 1 when the query fails or the
// table is empty, 0 when the stored text is not a number.
int SerieNFCe() {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (q.exec(QStringLiteral("SELECT SERIE FROM NFE_NUMERO")) && q.next())
        return q.value(0).toString().trimmed().toInt();
    return 1;
}

// Matches only rows whose range starts at this number, which is how InutilizaNumeracao records
// them (one number per range); a database error throws through Executa.
bool JaInutilizado(int numero) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("SELECT COUNT(ID) AS TOTAL FROM TBINUTILIZADOS WHERE NINICIAL=:p1"));
    q.bindValue(QStringLiteral(":p1"), numero);
    Executa(q);
    return q.next() && q.value(0).toInt() > 0;
}

// A number some sale row holds (issued, offline, rejected or waiting): never voided.
bool EmUso(int numero) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE CFE=:p1 OR NUMERO=:p2"));
    q.bindValue(QStringLiteral(":p1"), numero);
    // NUMERO is matched as text zero-padded to nine digits and CFE as an integer: e.g. 42 looks
    // for CFE 42 or NUMERO 000000042.
    q.bindValue(QStringLiteral(":p2"), QString::number(numero).rightJustified(9, u'0'));
    Executa(q);
    return q.next();
}

// Strips a leading "ID" so TBINUTILIZADOS and the XML store hold the bare key; any other id passes
// unchanged.
QString SemPrefixo(const QString& id) {
    return id.startsWith(QLatin1String("ID")) ? id.mid(2) : id;
}

// The insert and the counter update run inside one Transacao, and Confirma is reached only when
// both succeed, since Executa throws on either failure.
void Registra(const Resultado& r, int inicial, int final, const QString& motivo) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao t(banco);
    QSqlQuery q(banco);
    q.prepare(
        QStringLiteral("INSERT INTO TBINUTILIZADOS (DATA,CODMOTIVO,MOTIVO,NINICIAL,NFINAL,PROTOCOLO,CHAVE) "
                       "VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7)"));
    q.bindValue(QStringLiteral(":p1"), GetRelogio().Hoje());
    q.bindValue(QStringLiteral(":p2"), QString::number(r.cStat));
    // The motive is cut to 250 characters before it is stored.
    q.bindValue(QStringLiteral(":p3"), motivo.left(250));
    q.bindValue(QStringLiteral(":p4"), inicial);
    q.bindValue(QStringLiteral(":p5"), final);
    q.bindValue(QStringLiteral(":p6"), r.Protocolo);
    q.bindValue(QStringLiteral(":p7"), SemPrefixo(r.Id));
    Executa(q);
    // a voided number is never drawn again: the counter moves past it when it is behind
    q.prepare(QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=:p1 WHERE ID=(SELECT MIN(ID) FROM NFE_NUMERO) "
                             "AND COALESCE(NUMERO,0)<:p1"));
    // E.g. a counter at 50 and a range ending at 55 sets it to 55; a counter already at 60 is left
    // alone. Only the row with the lowest ID is touched.
    q.bindValue(QStringLiteral(":p1"), final);
    Executa(q);
    t.Confirma();
}

// The report of a voiding just recorded, read back from where it was stored; a printer
// failure does not stop the check.
void ImprimeRelatorio(const QString& id) {
    try {
        RelatorioInutilizacao::Imprime(RelatorioInutilizacao::XMLDaInutilizacao(id),
                                       GetEmissorFiscal().Configuracao().Extrato);
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Inutilização" << id << "não impressa:" << e.what();
    }
}

// The sales of this year abandoned before payment without a number go away, each whole or
// not at all.
void RemoveVendasSemNumero() {
    const QDate hoje = GetRelogio().Hoje();
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    QSqlQuery lista(banco);
    // A paid sale without a number waits under "Rejeitados" to be issued again: it is kept.
    lista.prepare(QStringLiteral("SELECT ID FROM NFE_CABECALHO C WHERE COALESCE(C.CFE,0)=0 AND "
                                 "C.DATA_HORA_EMISSAO>=:p1 AND C.DATA_HORA_EMISSAO<:p2 AND NOT EXISTS "
                                 "(SELECT 1 FROM NFE_FORMA_PAGAMENTO P WHERE P.ID_NFE_CABECALHO=C.ID)"));
    // The window runs from the first day of the current year up to, but not including, midnight
    // after today, so sales stamped later today are still caught.
    lista.bindValue(QStringLiteral(":p1"), QDateTime(QDate(hoje.year(), 1, 1), QTime(0, 0)));
    lista.bindValue(QStringLiteral(":p2"), QDateTime(hoje.addDays(1), QTime(0, 0)));
    Executa(lista);
    // All ids are read before any deletion starts, so deleting never runs while the listing query
    // is still being stepped through.
    QList<int> ids;
    while (lista.next())
        ids << lista.value(0).toInt();
    // The sale open on the screen, if there is one, is skipped so a sale in progress is not
    // deleted under the operator.
    const TNfeCabecalhoVO* atual = VendaFiscal::VendaAtual();
    for (int id : ids) {
        if (atual && atual->Id == id)
            continue; // the sale on the screen
        // A failed deletion is logged and the loop goes on to the next id.
        try {
            CancelamentoVenda::ExcluiVenda(id);
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Venda sem número" << id << "não removida:" << e.what();
        }
    }
}

} // namespace

// Configures the emitter through ConfiguraSAT when APLICACAO is empty, then asks SEFAZ to void the
// range for the current year. Any answer other than 102 or 563 is returned as it came, with
// Registrada false and nothing stored.
Resultado InutilizaFaixa(int serie, int inicial, int final, const QString& justificativa) {
    EmissorFiscal& emissor = GetEmissorFiscal();
    if (emissor.Configuracao().APLICACAO.isEmpty())
        emissor.ConfiguraSAT();
    const auto conexao = SefazNFCe::Conecta(emissor.Configuracao());
    const Sefaz::RetornoInutilizacao r =
        conexao->Cliente->Inutiliza(GetRelogio().Hoje().year(), serie, inicial, final, justificativa);
    Resultado resultado{r.cStat(), r.xMotivo(), r.Id, r.Protocolo, false};
    if (r.cStat() != 102 && r.cStat() != 563)
        return resultado;
    // A 563 whose first number is already in TBINUTILIZADOS needs no new row and is reported as
    // recorded.
    if (r.cStat() == 563 && JaInutilizado(inicial)) { // voided and recorded before
        resultado.Registrada = true;
        return resultado;
    }
    // Only a 102 carries a procInutNFe document; a 563 is recorded with a fixed motive and no XML.
    const QString motivo =
        r.cStat() == 563 ? QStringLiteral("Inutilização de numero homologado") : r.xMotivo();
    const QByteArray xml = r.cStat() == 102
                               ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + r.ProcInutNFe
                               : QByteArray();
    if (!xml.isEmpty()) {
        const QString pasta = PastaPrograma() + QStringLiteral("Vendas/Inutilizadas/");
        // QSaveFile replaces the target only on commit, so a failed write leaves no partial file;
        // the failure is logged and the voiding is still recorded.
        QSaveFile f(pasta + r.Id + QStringLiteral("-Inu.xml"));
        if (!QDir().mkpath(pasta) || !f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() ||
            !f.commit())
            qCWarning(logFiscal) << "Arquivo da inutilização" << r.Id << "não gravado";
    }
    // From here the voiding counts as recorded even if the file could not be saved; a failure in
    // the XML store below is only logged.
    Registra(resultado, inicial, final, motivo);
    resultado.Registrada = true;
    if (!xml.isEmpty()) {
        try {
            XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, SemPrefixo(r.Id), xml,
                                    XMLBanco::Tipo::tpInutilizacao, GetRelogio().Hoje());
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Inutilização" << r.Id << "não gravada no banco de XML:" << e.what();
        }
    }
    return resultado;
}

void InutilizaNumeracao(bool geral) {
    ExibeStatus(QStringLiteral("Aguarde !"),
                QStringLiteral("O Sistema está verificando se existem numerações a serem INUTILIZADAS."),
                true);
    const QDate hoje = GetRelogio().Hoje();
    QStringList problemas;
    try {
        QSqlQuery q(FDataModuleConexao().Conexao());
        // Bounds come from issued sales (STATUS_NOTA=3): from today, or from the fixed start when
        // `geral`, up to midnight after today.
        q.prepare(QStringLiteral("SELECT MIN(CFE) AS INICIAL, MAX(CFE) AS FINAL FROM NFE_CABECALHO WHERE "
                                 "STATUS_NOTA=3 AND DATA_HORA_EMISSAO>=:p1 AND DATA_HORA_EMISSAO<:p2"));
        q.bindValue(QStringLiteral(":p1"), QDateTime(geral ? QDate(2021, 1, 1) : hoje, QTime(0, 0)));
        q.bindValue(QStringLiteral(":p2"), QDateTime(hoje.addDays(1), QTime(0, 0)));
        Executa(q);
        // No row or a NULL MIN gives inicial 0, which keeps the loop from running.
        const int inicial = q.next() ? q.value(0).toInt() : 0;
        const int final = q.value(1).toInt();
        const int serie = SerieNFCe();
        // Each number is voided alone. E.g. issued numbers 10 and 14, 11 voided earlier and 12
        // held by a rejected sale: 10, 12 and 14 are in use, so only 13 is sent.
        for (int n = qMax(inicial, 1); inicial > 0 && n <= final; ++n) {
            if (JaInutilizado(n) || EmUso(n))
                continue;
            ExibeStatus(QStringLiteral("Aguarde !"),
                        QStringLiteral("Inutilizando CF-e Nº. ") + QString::number(n), true);
            try {
                const Resultado r =
                    InutilizaFaixa(serie, n, n, QStringLiteral("NUMERACAO NAO FOI UTILIZADA"));
                // An unrecorded answer is listed with its code and motive; only a 102 has a new
                // report to print, since a 563 stores no XML.
                if (!r.Registrada)
                    problemas << QStringLiteral("%1: %2 - %3").arg(n).arg(r.cStat).arg(r.xMotivo);
                else if (r.cStat == 102)
                    ImprimeRelatorio(r.Id);
            } catch (const Sefaz::ErroSefaz& e) {
                problemas << QStringLiteral("%1: %2").arg(n).arg(e.Mensagem());
                if (e.Comunicacao())
                    break; // SEFAZ is out of reach: the rest waits for the next check
            } catch (const std::exception& e) {
                problemas << QStringLiteral("%1: %2").arg(n).arg(QString::fromUtf8(e.what()));
                // Any other error ends the loop; the unpaid-sale cleanup below still runs.
                break;
            }
        }
        // Runs whatever became of the voidings, unless the bound query itself threw.
        RemoveVendasSemNumero();
    } catch (const std::exception& e) {
        // An error from the bound query or from the cleanup joins the list shown to the operator.
        problemas << QString::fromUtf8(e.what());
    }
    ExibeStatus(QString(), QString(), false);
    if (!problemas.isEmpty())
        qCWarning(logFiscal) << "Inutilização:" << problemas;
    // The message opens with the same line in both cases; the unvoided numbers, if any, follow it.
    MensagemAviso(problemas.isEmpty() ? QStringLiteral("Verificação concluída com sucesso")
                                      : QStringLiteral("Verificação concluída com sucesso\n\nNúmeros não "
                                                       "inutilizados:\n") +
                                            problemas.join(u'\n'),
                  QStringLiteral("Aviso do sistema"));
}

} // namespace InutilizacaoNFCe
