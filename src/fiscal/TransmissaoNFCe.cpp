// The NFC-e path of ConcluiEncerramentoVenda: emission mode, sending to SEFAZ, the answers,
// the record of the result and the DANFE; and the recovery of sends a crash interrupted.
//
// The send is written ahead: before the note leaves, a row of NFCE_SESSAO_FISCAL
// (APLICACAO "NFCE") names the sale; it is deleted in the same transaction that records the
// result. A row left by a crash is settled by asking SEFAZ for the key. The record of an
// authorised note leaves a row "NFCEXML" in its place until the XML store has the note.
#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/DanfeNFCe.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/EtapasEnvioNFCe.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/XMLBanco.h"
#include "persistence/Transacao.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeituraNFe.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

// EmiteNFCe drives one sale. It settles any send a crash left open, chooses online or offline
// emission, builds the note and hands it to EnviaNFCe. EnviaNFCe writes the send ahead, calls
// SEFAZ and routes each answer to RegistraAutorizada, RegistraOffline, RejeitaNFCe, or back to
// EmiteNFCe for an offline round. The EmissorFiscal members ContingenciaAtual, ModoContingencia,
// ContingenciaForcada, VendaRecuperada, UltimoDocumentoOk and FalhaComunicacao carry state between
// these steps and back to the caller, while MemoXmlNfce holds the XML that EnviaNFCe sends.
// RecuperaNFCePendentes first stores owed XML, then asks SEFAZ about every open send, and
// EtapasEnvioNFCe::Marca reports each stage name to an installed observer.
Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace EtapasEnvioNFCe {

namespace {
// The observer lives in a function-local static, so it exists before any Observa call and one
// instance is shared by every Marca in the process.
Observador& ObservadorAtual() {
    static Observador observador;
    return observador;
}
} // namespace

// Replaces the current observer; passing an empty one stops the reports, since Marca calls it only
// when it tests true.
void Observa(Observador observador) {
    ObservadorAtual() = std::move(observador);
}

// Calls the observer with a stage name such as "nota-gerada" or "venda-registrada", and does
// nothing when none is set.
void Marca(const char* etapa) {
    if (ObservadorAtual())
        ObservadorAtual()(etapa);
}

} // namespace EtapasEnvioNFCe

namespace {

// APLICACAO of the row that says an authorised note still owes its XML to the XML store; being
// different from "NFCE", it is never read by PendentesNFCe nor deleted by DescartaSessoesNFCe, and
// VendaFiscal::SessoesPendentes skips it too.
const char* const AplicacaoXMLDevido = "NFCEXML";

// The xmlns of the nfeProc wrapper that NfeProc builds.
const char* const NamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// Throws with the driver's error text, so a failed statement inside a Transacao skips the Confirma
// that follows it.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Folder of the note files, named by key: <key>-nfe.xml as built and <key>-procNfe.xml as
// authorised.
QString PastaVendas() {
    return PastaPrograma() + QStringLiteral("Vendas/");
}

// An unreadable or missing file gives an empty array, which callers take as no file.
QByteArray LeArquivo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder when needed; QSaveFile writes to a temporary file and commit puts it in
// place, so a stop mid-write leaves no partial file under the name. Any failing step throws with
// the path and the file's error text.
void GravaArquivo(const QString& arquivo, const QByteArray& dados) {
    QSaveFile f(arquivo);
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()) || !f.open(QIODevice::WriteOnly) ||
        f.write(dados) != dados.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, f.errorString()).toStdString());
}

// The signed note as built (Vendas/<key>-nfe.xml), without declaration; empty when missing.
QByteArray NotaConstruida(const QString& chave) {
    return Sefaz::SemDeclaracao(LeArquivo(PastaVendas() + chave + QStringLiteral("-nfe.xml")));
}

// Joins the note, with its declaration removed, and the protNFe answer as given into one nfeProc
// document of version 4.00 with its own declaration.
QByteArray NfeProc(const QByteArray& nfe, const QByteArray& protNFe) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"") + NamespaceNFe +
           "\" versao=\"4.00\">" + Sefaz::SemDeclaracao(nfe) + protNFe + "</nfeProc>";
}

// Takes the 44 characters after Id="NFe; with no match the result is empty, so a compare with a
// real key fails.
QString ChaveDe(const QByteArray& nfe) {
    static const QRegularExpression id(QStringLiteral("Id=\"NFe([0-9A-Z]{44})\""));
    return id.match(QString::fromUtf8(nfe)).captured(1);
}

// The nNF digits of the key, 9 characters from offset 25: a key with "000001234" there gives 1234,
// and non-digits give 0.
int NumeroDe(const QString& chave) {
    return chave.mid(25, 9).toInt();
}

// The write-ahead row: the note number becomes NUMERO_SESSAO, and VendaFiscal::RegistraSessao
// commits it in its own transaction before the send starts.
void RegistraSessaoNFCe(int idVenda, int numero) {
    VendaFiscal::RegistraSessao(idVenda, numero, QStringLiteral("NFCE"));
}

// Runs on the caller's query and so inside the caller's transaction; every "NFCE" row of the sale
// goes, while "NFCEXML" rows stay.
void DescartaSessoesNFCe(QSqlQuery& q, int idVenda) {
    q.prepare(
        QStringLiteral("DELETE FROM NFCE_SESSAO_FISCAL WHERE ID_NFE_CABECALHO=:p1 AND APLICACAO='NFCE'"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    Executa(q);
}

// One open send: its row ID, its sale and the sale's CHAVECFE, which is empty when the sale row is
// gone, since the join is a LEFT JOIN.
struct Pendente {
    int idSessao = 0;
    int idVenda = 0;
    QString chave;
};

// With 0 the :p1=0 test lets every sale through; any other value keeps only that sale's rows. Rows
// come oldest first by ID.
QList<Pendente> PendentesNFCe(int somenteVenda = 0) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("SELECT S.ID, S.ID_NFE_CABECALHO, C.CHAVECFE FROM NFCE_SESSAO_FISCAL S "
                             "LEFT JOIN NFE_CABECALHO C ON C.ID=S.ID_NFE_CABECALHO "
                             "WHERE S.APLICACAO='NFCE' AND (:p1=0 OR S.ID_NFE_CABECALHO=:p2) ORDER BY S.ID"));
    q.bindValue(QStringLiteral(":p1"), somenteVenda);
    q.bindValue(QStringLiteral(":p2"), somenteVenda);
    Executa(q);
    QList<Pendente> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed()});
    return lista;
}

// A sale not issued gives its pre-sales back to the counter ("C"); failures only logged.
void DevolvePreVendas(const QString& npv, const QStringList& agrupadas) {
    QStringList ids{npv};
    ids << agrupadas;
    for (const QString& id : ids) {
        // An empty or non-numeric id gives 0 and is skipped, so an empty npv costs no query.
        if (id.trimmed().toInt() == 0)
            continue;
        // Each update runs on the counter connection by itself, without a transaction, so one
        // failed pre-sale does not stop the others.
        try {
            QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
            q.prepare(QStringLiteral("UPDATE PRE_VENDA_CABECALHO SET SITUACAO=:p2 WHERE ID=:p1"));
            q.bindValue(QStringLiteral(":p2"), QStringLiteral("C"));
            q.bindValue(QStringLiteral(":p1"), id.trimmed().toInt());
            if (!q.exec())
                qCWarning(logFiscal) << "Pré-venda" << id << "não atualizada:" << q.lastError().text();
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Pré-venda" << id << "não atualizada:" << e.what();
        }
    }
}

// Issued and not offline: authorised.
bool Autorizada(int idVenda) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("SELECT STATUS_NOTA, CONTINGENCIA FROM NFE_CABECALHO WHERE ID=:p1"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    Executa(q);
    // No row gives false. STATUS_NOTA 3 is the issued state; CONTINGENCIA is trimmed and
    // upper-cased, so 3 with "NAO" gives true and 3 with " sim " gives false.
    return q.next() && q.value(0).toInt() == 3 &&
           q.value(1).toString().trimmed().toUpper() != QLatin1String("SIM");
}

// The item of a rejection: "[12]" names item 12 of the sale.
QString TextoItem(const TNfeCabecalhoVO& venda, const QString& mensagem) {
    // Only the first '[' counts, and the text up to the next ']' must be a number of one to three
    // characters; "[chNFe:...]" or "[1234]" gives no item text.
    const qsizetype inicio = mensagem.indexOf(u'[');
    const qsizetype fim = inicio < 0 ? -1 : mensagem.indexOf(u']', inicio);
    if (fim < 0)
        return {};
    const QString item = mensagem.mid(inicio + 1, fim - inicio - 1).trimmed();
    bool numero = false;
    const int n = item.toInt(&numero);
    if (item.isEmpty() || item.size() > 3 || !numero)
        return {};
    // The number is matched against NumeroItem, and no matching item gives empty text. The CST
    // shown falls back to the CSOSN when CstIcms is blank.
    for (const auto& d : venda.ListaNfeDetalheVO) {
        if (d->NumeroItem != n)
            continue;
        const auto& icms = d->NfeDetalheImpostoIcmsVO;
        const QString cst = icms.CstIcms.trimmed().isEmpty() ? icms.Csosn : icms.CstIcms;
        return QStringLiteral("Codigo: ") + d->CodigoProduto + QStringLiteral("\r\n") +
               QStringLiteral("Descricao: ") + d->NomeProduto + QStringLiteral("\r\n") +
               QStringLiteral("Cfop: ") + QString::number(d->Cfop) + QStringLiteral("\r\n") +
               QStringLiteral("Cst : ") + cst + QStringLiteral("\r\n") + QStringLiteral("Ncm: ") + d->Ncm +
               QStringLiteral("\r\n") + QStringLiteral("Cest: ") + d->Cest + QStringLiteral("\r\n") +
               QStringLiteral("\nFavor Confirmar estas Tributações Indevidas junto a Contabilidade");
    }
    return {};
}

// The issued note on its own sale row and the receivables' document, in one transaction;
// the write-ahead record of the send goes with it.
void GravaNotaNaVenda(int idVenda, const QString& chave, bool contingencia, const QString& nProt) {
    // The note number is read from the key, so CFE on the sale and on its receivables is the
    // number inside the note.
    const int numero = NumeroDe(chave);
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    q.prepare(QStringLiteral(
        "UPDATE NFE_CABECALHO SET STATUS_NOTA=:p3,CFE=:p1,ID_VENDEDOR=:p4,CONTINGENCIA=:p7,INTEGRA=:p9,"
        "COMPRA_PEDIDO=:p10,CHAVECFE=:p11,CHAVE_ACESSO=:p11,CHAVEACESSO=:p11,DIGITO_CHAVE_ACESSO=:p12 "
        "WHERE ID=:p2"));
    q.bindValue(QStringLiteral(":p3"), 3);
    q.bindValue(QStringLiteral(":p1"), numero);
    DadosCFeVenda operador;
    VendaFiscal::DadosOperador(operador);
    q.bindValue(QStringLiteral(":p4"), operador.IdOperador);
    q.bindValue(QStringLiteral(":p7"), contingencia ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    q.bindValue(QStringLiteral(":p9"), 0);
    // Without a protocol, COMPRA_PEDIDO is written as a typed null string rather than an empty
    // one.
    q.bindValue(QStringLiteral(":p10"),
                nProt.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(nProt));
    q.bindValue(QStringLiteral(":p11"), chave);
    // The key's last character is its check digit.
    q.bindValue(QStringLiteral(":p12"), chave.right(1));
    q.bindValue(QStringLiteral(":p2"), idVenda);
    Executa(q);
    // Zero rows means the sale is gone; throwing here skips the receivables update, the session
    // rows and Confirma.
    if (q.numRowsAffected() != 1)
        throw std::runtime_error(QStringLiteral("a venda %1 não foi encontrada").arg(idVenda).toStdString());
    // Receivables name the sale by the number without leading zeros, as QString::number writes it:
    // number 1234 matches NUMERO_DOCUMENTO "1234".
    q.prepare(QStringLiteral("UPDATE FIN_LANCAMENTO_RECEBER SET CFE=:p1 WHERE NUMERO_DOCUMENTO=:p2"));
    q.bindValue(QStringLiteral(":p1"), numero);
    q.bindValue(QStringLiteral(":p2"), QString::number(numero));
    Executa(q);
    DescartaSessoesNFCe(q, idVenda);
    // RegistraAutorizada always passes false and RegistraOffline true, so only an authorised note
    // leaves an "NFCEXML" row, committed together with the sale update.
    if (!contingencia) {
        q.prepare(
            QStringLiteral("INSERT INTO NFCE_SESSAO_FISCAL (ID_NFE_CABECALHO, NUMERO_SESSAO, APLICACAO) "
                           "VALUES (:p1, :p2, :p3)"));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        q.bindValue(QStringLiteral(":p2"), numero);
        q.bindValue(QStringLiteral(":p3"), QLatin1String(AplicacaoXMLDevido));
        Executa(q);
    }
    transacao.Confirma();
}

// Runs in its own transaction; called once the XML store holds the note, or by GravaXMLDevidos
// when there is no file to store.
void DescartaXMLDevido(int idVenda) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("DELETE FROM NFCE_SESSAO_FISCAL WHERE ID_NFE_CABECALHO=:p1 AND APLICACAO=:p2"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    q.bindValue(QStringLiteral(":p2"), QLatin1String(AplicacaoXMLDevido));
    Executa(q);
    transacao.Confirma();
}

// Authorised notes whose record ended before the XML store had them (the program stopped
// in between, or the store could not be reached): stored now from Vendas/<key>-procNfe.xml.
bool GravaXMLDevidos() {
    struct Devido {
        int idVenda = 0;
        QString chave;
        QDate data;
    };
    QList<Devido> devidos;
    // If the rows cannot be read, nothing is stored and the result is false.
    try {
        QSqlQuery q(FDataModuleConexao().Conexao());
        q.prepare(QStringLiteral("SELECT S.ID_NFE_CABECALHO, C.CHAVECFE, C.DATA_HORA_EMISSAO FROM "
                                 "NFCE_SESSAO_FISCAL S LEFT JOIN NFE_CABECALHO C ON C.ID=S.ID_NFE_CABECALHO "
                                 "WHERE S.APLICACAO=:p1 ORDER BY S.ID"));
        q.bindValue(QStringLiteral(":p1"), QLatin1String(AplicacaoXMLDevido));
        Executa(q);
        while (q.next())
            devidos.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toDate()});
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "XML de NFC-e devidos ao banco de XML não lidos:" << e.what();
        return false;
    }
    bool todos = true;
    for (const Devido& d : devidos) {
        try {
            // The date stored is the sale's emission date, or today when the sale row or its date
            // is missing.
            const QByteArray proc = LeArquivo(PastaVendas() + d.chave + QStringLiteral("-procNfe.xml"));
            // A short key or a missing file cannot be stored; the row is still dropped below, so
            // it is warned about once and not retried.
            if (d.chave.size() == 44 && !proc.isEmpty())
                XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, d.chave, proc, XMLBanco::Tipo::tpNfce,
                                        d.data.isValid() ? d.data : GetRelogio().Hoje());
            else
                qCWarning(logFiscal) << "NFC-e" << d.chave << "da venda" << d.idVenda
                                     << "sem arquivo autorizado: não gravada no banco de XML";
            // Reached only when the store succeeded or was skipped; a throw from the store keeps
            // the row for the next call and makes the result false.
            DescartaXMLDevido(d.idVenda);
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "XML da NFC-e" << d.chave << "não gravado no banco de XML:" << e.what();
            todos = false;
        }
    }
    return todos;
}

} // namespace

// Returns true only when every owed XML was stored and every open send was settled. Failure to
// read the rows or to connect returns false with all rows kept.
bool EmissorFiscal::RecuperaNFCePendentes() {
    const bool xmlGravados = GravaXMLDevidos();
    QList<Pendente> pendentes;
    try {
        pendentes = PendentesNFCe();
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Envios de NFC-e pendentes não lidos:" << e.what();
        return false;
    }
    if (pendentes.isEmpty())
        return xmlGravados;
    std::unique_ptr<SefazNFCe::Conexao> conexao;
    try {
        conexao = SefazNFCe::Conecta(m_config);
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Envios de NFC-e pendentes não consultados:" << e.what();
        return false;
    }
    bool todos = xmlGravados;
    for (const Pendente& p : pendentes) {
        try {
            // A key that is not 44 characters (no key on the sale, or no sale) cannot be asked
            // about, so the row is dropped and the sale stays not issued.
            if (p.chave.size() != 44) {
                QSqlDatabase banco = FDataModuleConexao().Conexao();
                Transacao t(banco);
                QSqlQuery q(banco);
                DescartaSessoesNFCe(q, p.idVenda);
                t.Confirma();
                continue;
            }
            const Sefaz::RetornoAutorizacao r = conexao->Cliente->ConsultaProtocolo(p.chave);
            auto venda = VendaFiscal::CarregaVenda(p.idVenda);
            // Authorised and the sale still loads: it is recorded with the file built before the
            // interruption, which NfeProc joins with the protocol returned by the query.
            if (r.Autorizada() && venda) {
                const QByteArray nfe = NotaConstruida(p.chave);
                // Without that file the note cannot be recorded; the throw keeps the row and makes
                // the result false, so the next call asks again.
                if (nfe.isEmpty())
                    throw std::runtime_error(
                        QStringLiteral("a nota %1 foi autorizada, mas o arquivo dela não "
                                       "está em Vendas/")
                            .arg(p.chave)
                            .toStdString());
                RegistraAutorizada(*venda, p.chave, nfe, r.ProtNFe, r.Protocolo.nProt, r.Protocolo.dhRecbto);
                qCInfo(logFiscal) << "NFC-e" << p.chave << "autorizada antes de uma interrupção: registrada";
                MensagemAviso(QStringLiteral("A NFC-e %1 da venda %2 foi autorizada pela SEFAZ antes de uma "
                                             "interrupção do sistema e foi registrada agora.")
                                  .arg(NumeroDe(p.chave))
                                  .arg(p.idVenda),
                              QStringLiteral("Aviso do sistema"));
                continue;
            }
            // A 217, which the log names as not on SEFAZ's record, or a sale that no longer loads
            // even if authorised: the send never counted, so its rows go and a later EmiteNFCe
            // sends the sale anew.
            if (r.cStat() == 217 || !venda) {
                QSqlDatabase banco = FDataModuleConexao().Conexao();
                Transacao t(banco);
                QSqlQuery q(banco);
                DescartaSessoesNFCe(q, p.idVenda);
                t.Confirma();
                qCInfo(logFiscal) << "NFC-e" << p.chave << "não consta na SEFAZ: a venda" << p.idVenda
                                  << "fica pendente";
                continue;
            }
            // Any other answer keeps the row, so a later call asks again.
            qCWarning(logFiscal) << "NFC-e" << p.chave << "consultada:" << r.cStat() << r.xMotivo();
            todos = false;
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "NFC-e" << p.chave << "não consultada:" << e.what();
            todos = false;
        }
    }
    return todos;
}

// UltimoDocumentoOk and FalhaComunicacao are reset first, so they tell the caller only about this
// call.
void EmissorFiscal::EmiteNFCe(TNfeCabecalhoVO& venda) {
    UltimoDocumentoOk = false;
    FalhaComunicacao = false;
    // A send of this sale a crash left unanswered is settled first; an authorised sale is
    // not sent again.
    if (!PendentesNFCe(venda.Id).isEmpty())
        RecuperaNFCePendentes();
    // An issued sale that is not offline is done; nothing is built or sent.
    if (Autorizada(venda.Id)) {
        UltimoDocumentoOk = true;
        return;
    }
    // Offline is forced when emission must be offline or the sale was already printed offline.
    // Otherwise a ModoContingencia of 1 left by an earlier failure keeps this note offline too,
    // and any other value sends online.
    const bool offlineAntes = venda.Contingencia.trimmed().toUpper() == QLatin1String("SIM");
    const bool obrigatoria = SefazNFCe::ContingenciaObrigatoria();
    if (obrigatoria || offlineAntes) {
        ModoContingencia = 1;
        ContingenciaAtual = QStringLiteral("SIM");
        ContingenciaForcada = true;
    } else if (ModoContingencia == 1) {
        ContingenciaAtual = QStringLiteral("SIM");
    } else {
        ContingenciaAtual = QStringLiteral("NAO");
    }
    // A recovered sale printed offline, with offline not obligatory, is sent to SEFAZ as that
    // offline note instead of being recorded offline again.
    const bool reenvio = VendaRecuperada && offlineAntes && !obrigatoria;

    // At most two rounds: online, then offline after a communication failure.
    for (int rodada = 0; rodada < 2; ++rodada) {
        // Set before GeraChaveNFCe and GerarXmlNfce so both see this round's mode.
        m_config.NFCe.Offline = ContingenciaAtual == QLatin1String("SIM");
        GeraChaveNFCe(venda);
        // An offline note is sent as it was printed: the file built then.
        const QByteArray impressa =
            reenvio ? LeArquivo(PastaVendas() + venda.ChavedeAcessoCFE.trimmed() + QStringLiteral("-nfe.xml"))
                    : QByteArray();
        if (!EmissaoSilenciosa)
            ExibeStatus(QStringLiteral("Aguarde !"), QStringLiteral("Gerando XML da NFC-e..."), true);
        // A failed build ends the call with UltimoDocumentoOk false and no row written ahead.
        if (!GerarXmlNfce(venda))
            return;
        EtapasEnvioNFCe::Marca("nota-gerada");
        // The printed file replaces the fresh one only when its key is the key just generated;
        // then both the file on disk and MemoXmlNfce, which EnviaNFCe sends, are the printed note.
        if (!impressa.isEmpty() && ChaveDe(impressa) == venda.ChaveAcesso) {
            GravaArquivo(PastaVendas() + venda.ChaveAcesso + QStringLiteral("-nfe.xml"), impressa);
            MemoXmlNfce = Sefaz::SemDeclaracao(impressa);
        }
        venda.StatusNota = 0;
        // The note is sent when online or resending; a new offline note is only recorded.
        const bool envia = reenvio || ContingenciaAtual == QLatin1String("NAO");
        if (!envia) {
            RegistraOffline(venda);
            return;
        }
        if (!EmissaoSilenciosa)
            ExibeStatus(QStringLiteral("Aguarde !"),
                        QStringLiteral("Enviando XML da NFC-e ao SEFAZ... Aguarde..."), true);
        // Registrado and Encerrado both end the call; only Offline continues.
        const ResultadoEnvio resultado = EnviaNFCe(venda);
        if (resultado != ResultadoEnvio::Offline)
            return;
        // Not answered: the note goes offline (a later send of it meets SEFAZ's record, if any,
        // as a duplicate); the written-ahead send is over.
        try {
            QSqlDatabase banco = FDataModuleConexao().Conexao();
            Transacao t(banco);
            QSqlQuery q(banco);
            DescartaSessoesNFCe(q, venda.Id);
            t.Confirma();
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Envio da venda" << venda.Id << "não descartado:" << e.what();
        }
        if (reenvio || EmissaoSilenciosa) {
            // A pending offline note stays pending; a silent issue stops here.
            FalhaComunicacao = true;
            return;
        }
        // The second round runs offline with reenvio false, so it always ends in RegistraOffline
        // or a failed build; it is never sent.
        ContingenciaAtual = QStringLiteral("SIM");
        ModoContingencia = 1;
    }
}

// Returns Registrado when the note was recorded as authorised and Offline when EmiteNFCe should go
// offline. Otherwise it returns Encerrado, with the sale rejected, left as it was, or counted
// done.
EmissorFiscal::ResultadoEnvio EmissorFiscal::EnviaNFCe(TNfeCabecalhoVO& venda) {
    const QString chave = venda.ChaveAcesso;
    // MemoXmlNfce is the note GerarXmlNfce built, or the printed note that replaced it.
    const QByteArray nfe = MemoXmlNfce;
    std::unique_ptr<SefazNFCe::Conexao> conexao;
    try {
        // A failed connection happens before the row is written ahead, so rejecting the sale
        // leaves nothing open.
        conexao = SefazNFCe::Conecta(m_config);
    } catch (const std::exception& e) {
        RejeitaNFCe(venda, QString::fromUtf8(e.what()));
        return ResultadoEnvio::Encerrado;
    }
    try {
        // Committed before the send; if it fails, nothing is sent and the sale is not rejected but
        // left as it was.
        RegistraSessaoNFCe(venda.Id, NumeroDe(chave));
    } catch (const std::exception& e) {
        MensagemAviso(
            QStringLiteral("A NFC-e não foi enviada: a venda não pôde ser preparada para o envio.\n\n") +
                QString::fromUtf8(e.what()),
            QStringLiteral("Aviso do sistema"), true);
        return ResultadoEnvio::Encerrado;
    }
    EtapasEnvioNFCe::Marca("envio-registrado");

    QString mensagem;
    int cStat = 0;
    bool comunicacao = false;
    Sefaz::RetornoAutorizacao r;
    try {
        // The lot number comes from the millisecond clock kept below 10^15, so it has at most 15
        // digits.
        r = conexao->Cliente->Autoriza(nfe, QDateTime::currentMSecsSinceEpoch() % 1000000000000000LL);
        // If Autoriza throws, cStat stays 0, and only the message and, for an ErroSefaz, the
        // communication flag decide the outcome.
        cStat = r.cStatNota();
        mensagem = QStringLiteral("%1 - %2").arg(cStat).arg(r.xMotivoNota());
    } catch (const Sefaz::ErroSefaz& e) {
        mensagem = e.Mensagem();
        comunicacao = e.Comunicacao();
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    EtapasEnvioNFCe::Marca("resposta-recebida");

    if (r.Autorizada()) {
        RegistraAutorizada(venda, chave, nfe, r.ProtNFe, r.Protocolo.nProt, r.Protocolo.dhRecbto);
        return ResultadoEnvio::Registrado;
    }
    qCWarning(logFiscal) << "NFC-e" << chave << "não autorizada:" << mensagem;
    // A 204 (duplicate) means SEFAZ may already hold this key, so it is asked before anything
    // else.
    if (cStat == 204) {
        QString erro;
        bool falha = false;
        if (ConsultaERegistra(venda, chave, nfe, erro, falha))
            return ResultadoEnvio::Registrado;
        // If SEFAZ could not be asked under forced offline, the call ends with FalhaComunicacao
        // and the row written ahead stays, so a later recovery asks SEFAZ again; otherwise
        // EmiteNFCe goes offline.
        if (falha) {
            if (ContingenciaForcada) {
                FalhaComunicacao = true;
                return ResultadoEnvio::Encerrado;
            }
            return ResultadoEnvio::Offline;
        }
        RejeitaNFCe(venda, mensagem + QStringLiteral("\r\n") + erro);
        return ResultadoEnvio::Encerrado;
    }
    // A 539 means SEFAZ holds another key for this number, and the message names it after
    // "[chNFe:", whose 7 characters are skipped; without that tag the key is empty and the sale is
    // rejected.
    if (cStat == 539) {
        const qsizetype i = mensagem.indexOf(QStringLiteral("[chNFe:"));
        const QString autorizada = i < 0 ? QString() : mensagem.mid(i + 7, 44);
        QByteArray outra = NotaConstruida(autorizada);
        if (outra.isEmpty() && autorizada.size() == 44) {
            // The note of the other key is this one with that key and its numeric code.
            QString texto = QString::fromUtf8(nfe);
            // Every occurrence of the key is replaced, then the cNF, characters 35 to 42 of each
            // key, so a cNF of 00001234 becomes the other key's.
            texto.replace(chave, autorizada);
            texto.replace(QStringLiteral("<cNF>%1</cNF>").arg(chave.mid(35, 8)),
                          QStringLiteral("<cNF>%1</cNF>").arg(autorizada.mid(35, 8)));
            outra = texto.toUtf8();
            try {
                // A failure to save only logs; the rebuilt note is still used below.
                GravaArquivo(PastaVendas() + autorizada + QStringLiteral("-NFe.xml"), outra);
            } catch (const std::exception& e) {
                qCWarning(logFiscal) << e.what();
            }
        }
        QString erro;
        bool falha = false;
        if (autorizada.size() == 44 && ConsultaERegistra(venda, autorizada, outra, erro, falha))
            return ResultadoEnvio::Registrado;
        RejeitaNFCe(venda, mensagem + (erro.isEmpty() ? QString() : QStringLiteral("\r\n") + erro));
        return ResultadoEnvio::Encerrado;
    }
    // A 105 means the lot is still being processed. Under forced offline the note counts as done
    // without a record; otherwise SEFAZ is asked once, and a note left unrecorded switches
    // ModoContingencia to offline.
    if (cStat == 105) {
        if (ContingenciaForcada && ModoContingencia == 1) {
            UltimoDocumentoOk = true;
            return ResultadoEnvio::Encerrado;
        }
        QString erro;
        bool falha = false;
        if (ConsultaERegistra(venda, chave, nfe, erro, falha))
            return ResultadoEnvio::Registrado;
        ModoContingencia = 1;
        if (EmissaoSilenciosa) {
            FalhaComunicacao = true;
            return ResultadoEnvio::Encerrado;
        }
        return ResultadoEnvio::Offline;
    }
    // A communication failure (from the exception, a cStat of 999, or SefazNFCe::FalhaComunicacao)
    // sends EmiteNFCe offline, with StatusNota 3 in memory and VendaRecuperada cleared.
    if (comunicacao || cStat == 999 || SefazNFCe::FalhaComunicacao(mensagem, cStat)) {
        venda.StatusNota = 3;
        VendaRecuperada = false;
        return ResultadoEnvio::Offline;
    }
    // Every other answer rejects the sale, which also drops the row written ahead.
    RejeitaNFCe(venda, mensagem);
    return ResultadoEnvio::Encerrado;
}

// Asks SEFAZ for `chave` and records it when authorised. `comunicacao` tells a failure to
// ask; `erro` describes why it was not recorded.
bool EmissorFiscal::ConsultaERegistra(TNfeCabecalhoVO& venda, const QString& chave, const QByteArray& nfe,
                                      QString& erro, bool& comunicacao) {
    comunicacao = false;
    try {
        // Opens a new connection for each query rather than reusing the sender's.
        const auto conexao = SefazNFCe::Conecta(m_config);
        const Sefaz::RetornoAutorizacao r = conexao->Cliente->ConsultaProtocolo(chave);
        if (!r.Autorizada()) {
            erro = QStringLiteral("Consulta da chave %1: %2 - %3").arg(chave).arg(r.cStat()).arg(r.xMotivo());
            // 999, 108 and 109 count as a failure to ask, so callers go offline or keep the row
            // instead of rejecting.
            comunicacao = r.cStat() == 999 || r.cStat() == 108 || r.cStat() == 109;
            return false;
        }
        // A failed record returns false with erro empty and comunicacao false; RegistraAutorizada
        // has already told the operator.
        return RegistraAutorizada(venda, chave, nfe, r.ProtNFe, r.Protocolo.nProt, r.Protocolo.dhRecbto);
    } catch (const Sefaz::ErroSefaz& e) {
        erro = e.Mensagem();
        // An ErroSefaz also counts as a failure to ask when SefazNFCe::FalhaComunicacao recognises
        // its text; other exceptions never do.
        comunicacao = e.Comunicacao() || SefazNFCe::FalhaComunicacao(erro, 0);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    return false;
}

// The protocol, the key and the number go to the sale's own row in one transaction with the
// end of its send; the authorised file is written before it, the XML store after it.
bool EmissorFiscal::RegistraAutorizada(TNfeCabecalhoVO& venda, const QString& chave, const QByteArray& nfe,
                                       const QByteArray& protNFe, const QString& nProt,
                                       const QString& dhRecbto) {
    // Read before venda.Contingencia is set to "NAO" below, so the DANFE still knows the note was
    // printed offline.
    const bool offlineAntes = venda.Contingencia.trimmed().toUpper() == QLatin1String("SIM");
    const QByteArray proc = NfeProc(nfe, protNFe);
    const int numero = NumeroDe(chave);
    try {
        // The authorised file is written first: if the sale update then fails or the program
        // stops, the file is already there for the retry and for GravaXMLDevidos.
        GravaArquivo(PastaVendas() + chave + QStringLiteral("-procNfe.xml"), proc);
        EtapasEnvioNFCe::Marca("procnfe-gravado");
        GravaNotaNaVenda(venda.Id, chave, false, nProt);
    } catch (const std::exception& e) {
        // The send stays recorded as unanswered: the next configuration asks SEFAZ again.
        MensagemAviso(
            QStringLiteral("A NFC-e %1 foi autorizada, mas não foi possível gravá-la na venda: %2\n\n"
                           "Ela será registrada na próxima consulta à SEFAZ.")
                .arg(chave, QString::fromUtf8(e.what())),
            QStringLiteral("Aviso do sistema"), true);
        return false;
    }
    // The in-memory sale is updated only after the commit, so a failed record leaves it as it was.
    venda.StatusNota = 3;
    venda.Contingencia = QStringLiteral("NAO");
    venda.CompraPedido = nProt;
    venda.ChaveAcesso = venda.ChavedeAcessoCFE = chave;
    venda.DigitoChaveAcesso = chave.right(1);
    ContingenciaAtual = QStringLiteral("NAO");
    VendaRecuperada = false;
    UltimoDocumentoOk = true;
    EtapasEnvioNFCe::Marca("venda-registrada");
    try {
        // Uses the sale's emission date, or today when it has none. On success the "NFCEXML" row
        // goes; on failure it stays, and GravaXMLDevidos stores the note on a later recovery.
        // Either way the note stays recorded.
        XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, chave, proc, XMLBanco::Tipo::tpNfce,
                                venda.DataHoraEmissao.isValid() ? venda.DataHoraEmissao.date()
                                                                : GetRelogio().Hoje());
        DescartaXMLDevido(venda.Id);
        EtapasEnvioNFCe::Marca("xml-banco-gravado");
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "XML da NFC-e" << chave << "não gravado no banco de XML:" << e.what();
        MensagemAviso(
            QStringLiteral("A NFC-e foi autorizada, mas o XML não foi gravado no banco de XML:\n\n") +
                QString::fromUtf8(e.what()),
            QStringLiteral("Aviso do sistema"), true);
    }
    // Pre-sales follow the note: the sale's own and every grouped one.
    AtualizaPreVenda(VendaFiscal::Npv(venda));
    for (const QString& npv : PreVendasAgrupadas)
        AtualizaPreVenda(npv);
    emit DocumentoEmitido(numero);
    // The DANFE of the note built in this process (a note recovered after a restart has none).
    if (!EmissaoSilenciosa && NotaNFCe.ide.cUF != 0 && NotaNFCe.Chave() == chave)
        ImprimeDANFE(offlineAntes, nProt, dhRecbto);
    return true;
}

// Records the note as offline, with no protocol, no procNfe file and no XML store; the same
// transaction drops any row written ahead.
void EmissorFiscal::RegistraOffline(TNfeCabecalhoVO& venda) {
    // Read before Contingencia is set below, for the DANFE vias.
    const bool offlineAntes = venda.Contingencia.trimmed().toUpper() == QLatin1String("SIM");
    const QString chave = venda.ChaveAcesso;
    const int numero = NumeroDe(chave);
    try {
        GravaNotaNaVenda(venda.Id, chave, true, QString());
    } catch (const std::exception& e) {
        MensagemAviso(QStringLiteral("A NFC-e em contingência não foi gravada na venda: %1")
                          .arg(QString::fromUtf8(e.what())),
                      QStringLiteral("Aviso do sistema"), true);
        // A failed record ends here with UltimoDocumentoOk false and no DANFE.
        return;
    }
    venda.StatusNota = 3;
    venda.Contingencia = QStringLiteral("SIM");
    venda.CompraPedido.clear();
    venda.ChavedeAcessoCFE = chave;
    UltimoDocumentoOk = true;
    EtapasEnvioNFCe::Marca("offline-registrada");
    AtualizaPreVenda(VendaFiscal::Npv(venda));
    for (const QString& npv : PreVendasAgrupadas)
        AtualizaPreVenda(npv);
    emit DocumentoEmitido(numero);
    // Printed without a protocol, so ImprimeDANFE gets an empty date.
    if (!EmissaoSilenciosa)
        ImprimeDANFE(offlineAntes, QString(), QString());
}

// Not authorised: the sale stays not issued and not offline; the operator sees why.
void EmissorFiscal::RejeitaNFCe(TNfeCabecalhoVO& venda, const QString& mensagem) {
    // The status reset and the drop of the rows written ahead share one transaction, and the
    // in-memory sale changes only after the commit.
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        Transacao transacao(banco);
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET STATUS_NOTA=0,CONTINGENCIA=:p1 WHERE ID=:p2"));
        q.bindValue(QStringLiteral(":p1"), QStringLiteral("NAO"));
        q.bindValue(QStringLiteral(":p2"), venda.Id);
        Executa(q);
        DescartaSessoesNFCe(q, venda.Id);
        transacao.Confirma();
        venda.StatusNota = 0;
        venda.Contingencia = QStringLiteral("NAO");
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Venda" << venda.Id << "rejeitada não gravada:" << e.what();
    }
    // Pre-sales go back to the counter even when the database update failed.
    DevolvePreVendas(VendaFiscal::Npv(venda), PreVendasAgrupadas);
    // While sales are being reprocessed, no status or message is shown.
    if (ReprocessandoVendas)
        return;
    ExibeStatus(QString(), QString(), false);
    MensagemAviso(QStringLiteral("Cupom Nº ") + venda.Numero + QStringLiteral("\r\n") + mensagem +
                      QStringLiteral("\r\n\r\n") + TextoItem(venda, mensagem),
                  QStringLiteral("Aviso do Sistema..."), true);
}

// dhRecbto is parsed as an ISO date-time, so an empty one, as from RegistraOffline, gives an
// invalid date. The vias depend on the current mode, the earlier offline print and the configured
// count. Failures only warn, so a recorded note stays recorded.
void EmissorFiscal::ImprimeDANFE(bool offlineAntes, const QString& protocolo, const QString& dhRecbto) {
    try {
        DanfeNFCe::Situacao situacao;
        situacao.Protocolo = protocolo;
        situacao.DataProtocolo = QDateTime::fromString(dhRecbto, Qt::ISODate);
        const QList<DanfeNFCe::Via> vias =
            DanfeNFCe::Vias(ContingenciaAtual == QLatin1String("SIM"), offlineAntes, m_config.VIAS);
        ImprimirDANFE(NotaNFCe, situacao, m_config.Extrato, ExtratoResumido, vias);
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "DANFE não impresso:" << e.what();
        MensagemAviso(QStringLiteral("A NFC-e foi emitida, mas o DANFE não foi impresso:\n\n") +
                          QString::fromUtf8(e.what()),
                      QStringLiteral("Aviso do sistema"), true);
    }
}
