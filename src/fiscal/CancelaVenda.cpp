/*
 * Cancels or abandons sales at the checkout. CancelaVenda reads the session's cash status and
 * either abandons the sale in progress or cancels the last document of the cash session; the
 * CancelamentoVenda functions do the database and fiscal work behind those two paths. The CF-e
 * path loads the stored SAT file and asks the device to cancel it. The NFC-e path sends a
 * cancellation event to SEFAZ, records the result, stores the event XML and prints a cancelled
 * DANFE. Abandoning an NFC-e sale first checks that SEFAZ knows none of its keys, then deletes the
 * rows with their stock returned and voids the number. Each group of database changes runs in a
 * Transacao confirmed at its end.
 */
#include "checkout/VendaComum.h" // first: see there

#include "fiscal/CancelaVenda.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/DanfeNFCe.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/ExtratoSAT.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/RelatorioInutilizacao.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/XMLBanco.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "platform/sat/SAT.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Only declares the fiscal log category used by the info and warning lines below, so its
// definition has to be linked in from another unit.
Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace {

// The fixed justification that CancelaNFCe sends with every cancellation event.
const char* const JustificativaCancelamento = "EMISSAO DE NFCE EM DESCONFIRMIDADE COM O PEDIDO DESEJADO";

// Turns a failed statement into a std::runtime_error carrying the driver's text. The caller's
// catch then shows that text, and any Transacao in scope is left without Confirma.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Returns the configured application and calls ConfiguraSAT first while it is still empty.
// CancelaVenda calls it only for this loading step, so that the EhCFe() checks made later read a
// loaded configuration, and it drops the result.
QString Aplicacao() {
    EmissorFiscal& emissor = GetEmissorFiscal();
    if (emissor.Configuracao().APLICACAO.isEmpty())
        emissor.ConfiguraSAT();
    return emissor.Configuracao().APLICACAO;
}

// Exception text as a QString read as UTF-8, which is the encoding that QString::toStdString gives
// the messages built in this file.
QString Erro(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// The current sale: SAT sends nothing and leaves the stored row as it is; an NFC-e unknown to
// SEFAZ is deleted and its number voided.
void CancelaVendaAtual(TFCaixa& caixa) {
    // The operator is asked before anything is checked; answering no leaves both the status and
    // the screen as they were.
    if (!Pergunta(QStringLiteral("Deseja cancelar a venda atual?")))
        return;
    // For a CF-e nothing goes to the device and the stored row is not touched. An NFC-e sale is
    // handed to ExcluiVendaAtualNFCe, and when that returns false the sale stays in progress with
    // its status unchanged. With no current sale (null) the code goes straight to the reset.
    if (!GetEmissorFiscal().Configuracao().EhCFe()) {
        const TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
        if (venda && !CancelamentoVenda::ExcluiVendaAtualNFCe(venda->Id, venda->Numero, venda->ChaveAcesso))
            return;
    }
    // Reached after a SAT sale, after a null current sale or after a deleted NFC-e sale: the
    // checkout becomes idle again and the default screen is redrawn.
    GetSessao().StatusCaixa = scAberto;
    caixa.TelaPadrao();
}

void CancelaDocumentoAnterior(TFCaixa& caixa) {
    if (!Pergunta(QStringLiteral("Deseja cancelar o cupom anterior?")))
        return;
    std::optional<CancelamentoVenda::Documento> documento;
    // A query failure is shown and nothing is cancelled.
    try {
        documento = CancelamentoVenda::UltimoDocumentoDoMovimento(GetSessao().Movimento->Id);
    } catch (const std::exception& e) {
        MensagemAviso(Erro(e), QStringLiteral("Aviso do sistema"), true);
        return;
    }
    if (!documento) {
        MensagemAviso(QStringLiteral("Não existe cupom emitido neste movimento para cancelar."),
                      QStringLiteral("Aviso do sistema"));
        return;
    }
    // The last document is taken whether or not it is cancelled. Status 1 is the value the
    // cancellers write, so a cancelled last document stops here; the cancellation never falls back
    // to an earlier document.
    if (documento->statusNota == 1) {
        MensagemAviso(QStringLiteral("O cupom anterior (Nº %1) já está cancelado.").arg(documento->cfe),
                      QStringLiteral("Aviso do sistema"));
        return;
    }
    // The configured application picks the canceller. Its boolean result is not read, so the
    // status below returns to idle whether or not the cancellation went through; the cancellers
    // show their own messages.
    if (GetEmissorFiscal().Configuracao().EhCFe())
        CancelamentoVenda::CancelaCFe(documento->id);
    else
        CancelamentoVenda::CancelaNFCe(documento->id);
    GetSessao().StatusCaixa = scAberto;
    caixa.TelaPadrao();
}

} // namespace

// The dispatching entry point. Without an open cash session only the notice is shown. Aplicacao()
// runs before either branch reads EhCFe(). Any status other than a sale in progress or an open
// checkout does nothing.
void CancelaVenda(TFCaixa& caixa) {
    TSessaoUsuario& sessao = GetSessao();
    if (!sessao.Movimento) {
        MensagemAviso(QStringLiteral("Não existe um movimento aberto."),
                      QStringLiteral("Informação do Sistema"));
        return;
    }
    Aplicacao();
    if (sessao.StatusCaixa == scVendaEmAndamento)
        CancelaVendaAtual(caixa);
    else if (sessao.StatusCaixa == scAberto)
        CancelaDocumentoAnterior(caixa);
}

namespace CancelamentoVenda {

std::optional<Documento> UltimoDocumentoDoMovimento(int idMovimento) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    // Status 1 or 3 together with CFE>0 keeps only numbered documents that are either cancelled or
    // issued. FIRST 1 with the order CFE DESC, ID DESC takes the highest number and breaks a tie
    // with the greater ID. For example, rows (ID 10, CFE 5) and (ID 12, CFE 5) give ID 12.
    q.prepare(QStringLiteral("SELECT FIRST 1 ID,CFE,STATUS_NOTA,CHAVECFE FROM NFE_CABECALHO "
                             "WHERE ID_NFCE_MOVIMENTO=:p1 AND STATUS_NOTA IN (1,3) AND CFE>0 "
                             "ORDER BY CFE DESC,ID DESC"));
    q.bindValue(QStringLiteral(":p1"), idMovimento);
    Executa(q);
    if (!q.next())
        return std::nullopt;
    // The values are read by position in SELECT order. The key is trimmed, as every key read in
    // this file is, so padding never reaches a file name or a comparison.
    return Documento{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                     q.value(3).toString().trimmed()};
}

bool CancelaCFe(int idVenda) {
    EmissorFiscal& emissor = GetEmissorFiscal();
    // This SAT object is shared through the data module. Its CFe and CFeCanc members carry the
    // loaded sale and its cancellation through the log line, the database update and the receipt
    // below.
    SAT& sat = FDataModule().ACBrSAT1;
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("SELECT CHAVECFE,STATUS_NOTA FROM NFE_CABECALHO WHERE ID=:p1"));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
        if (!q.next())
            throw std::runtime_error(
                QStringLiteral("A venda %1 não foi encontrada.").arg(idVenda).toStdString());
        // A row already at status 1 is refused before the device is touched.
        if (q.value(1).toInt() == 1)
            throw std::runtime_error("Este cupom já está cancelado.");
        const QString chave = q.value(0).toString().trimmed();
        // The trimmed key names the file as PastaPrograma()+"Vendas/AD"+key+".xml". An empty key
        // would name "Vendas/AD.xml", so an empty key is rejected together with a file that cannot
        // be opened.
        const QString arquivo =
            PastaPrograma() + QStringLiteral("Vendas/AD") + chave + QStringLiteral(".xml");
        QFile xml(arquivo);
        if (chave.isEmpty() || !xml.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("O arquivo do CF-e não foi encontrado: %1").arg(arquivo).toStdString());
        // The device is configured only when it is not yet initialised. If configuring fails, the
        // function returns false and shows no message here.
        if (!sat.Inicializado() && !emissor.ConfiguraSAT())
            return false;
        // The stored sale is loaded into sat.CFe right before CancelarUltimaVenda. The nCFe
        // written to CANCELADOS and the receipt are both taken from this loaded sale.
        sat.CFe.LerXML(xml.readAll());
        const RespostaSAT& resposta = sat.CancelarUltimaVenda();
        const QString retorno =
            QString::number(resposta.codigoDeRetorno) + QStringLiteral(" - ") + resposta.mensagemRetorno;
        // Only return code 7000 is taken as success. Any other code is shown as "code - message",
        // and no row is changed.
        if (resposta.codigoDeRetorno != 7000) {
            MensagemAviso(retorno, QStringLiteral("Aviso do sistema"));
            return false;
        }
        {
            // The status update and the CANCELADOS entry are confirmed together or not at all. The
            // row gets status 1 and CHAVECFECANC set to the cancellation's Id, and CANCELADOS gets
            // the sale's nCFe with ENVIADO "N".
            Transacao transacao(banco);
            QSqlQuery u(banco);
            u.prepare(
                QStringLiteral("UPDATE NFE_CABECALHO SET STATUS_NOTA=:p1,CHAVECFECANC=:p0 WHERE ID=:p2"));
            u.bindValue(QStringLiteral(":p1"), 1);
            u.bindValue(QStringLiteral(":p0"), sat.CFeCanc.infCFe.Id);
            u.bindValue(QStringLiteral(":p2"), idVenda);
            Executa(u);
            u.prepare(QStringLiteral("INSERT INTO CANCELADOS (COO,ENVIADO) VALUES(:p1,:p2)"));
            u.bindValue(QStringLiteral(":p1"), sat.CFe.ide.nCFe);
            u.bindValue(QStringLiteral(":p2"), QStringLiteral("N"));
            Executa(u);
            transacao.Confirma();
        }
        qCInfo(logFiscal) << "CF-e" << sat.CFe.infCFe.Id << "cancelado por" << sat.CFeCanc.infCFe.Id;
        // A printing failure is reported, but the cancellation is already recorded, so the
        // function goes on to the success message and returns true.
        try {
            ImprimirExtratoCancelamento(sat.CFe, sat.CFeCanc, emissor.Configuracao().Extrato);
        } catch (const std::exception& e) {
            MensagemAviso(QStringLiteral("O CF-e foi cancelado, mas o extrato do cancelamento não foi "
                                         "impresso:\n\n") +
                              Erro(e),
                          QStringLiteral("Aviso do sistema"), true);
        }
        MensagemAviso(retorno, QStringLiteral("Aviso do sistema"));
        return true;
    } catch (const std::exception& e) {
        MensagemAviso(Erro(e), QStringLiteral("Aviso do sistema"), true);
        return false;
    }
}

bool CancelaNFCe(int idVenda, const QString& mensagemSucesso) {
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        QSqlQuery q(banco);
        q.prepare(QStringLiteral(
            "SELECT CHAVECFE,COMPRA_PEDIDO,CFE,STATUS_NOTA,CONTINGENCIA FROM NFE_CABECALHO WHERE ID=:p1"));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
        if (!q.next())
            throw std::runtime_error(
                QStringLiteral("A venda %1 não foi encontrada.").arg(idVenda).toStdString());
        const QString chave = q.value(0).toString().trimmed();
        const QString protocolo = q.value(1).toString().trimmed();
        const int cfe = q.value(2).toInt();
        const int status = q.value(3).toInt();
        // The checks run in this order: a cancelled note (1) is refused; a row whose status is not
        // 3, or which has no key, has nothing issued; an empty protocol in COMPRA_PEDIDO or a
        // CONTINGENCIA of "SIM" means the note has not been transmitted yet.
        if (status == 1)
            throw std::runtime_error("Esta NFC-e já está cancelada.");
        if (status != 3 || chave.isEmpty())
            throw std::runtime_error("Esta venda não tem NFC-e emitida para cancelar.");
        if (protocolo.isEmpty() || q.value(4).toString().trimmed() == QLatin1String("SIM"))
            throw std::runtime_error("Esta NFC-e foi emitida em contingência e ainda não foi transmitida "
                                     "à SEFAZ: transmita-a antes de cancelar.");

        // A connection is built from the current configuration on each call and released when this
        // scope ends.
        const std::unique_ptr<SefazNFCe::Conexao> sefaz =
            SefazNFCe::Conecta(GetEmissorFiscal().Configuracao());
        // The event carries the key, the authorisation protocol taken from COMPRA_PEDIDO, the
        // fixed justification, the clock's current time and sequence 1.
        const Sefaz::RetornoEvento retorno = sefaz->Cliente->Cancela(
            chave, protocolo, QLatin1String(JustificativaCancelamento), GetRelogio().Agora(), 1);
        const int cStat = retorno.cStatEvento();
        // The protocol's own motive is preferred; when it is empty, the return-level motive is
        // used.
        const QString xMotivo =
            retorno.Protocolo.xMotivo.isEmpty() ? retorno.xMotivo() : retorno.Protocolo.xMotivo;
        const QString resposta = QString::number(cStat) + QStringLiteral(" - ") + xMotivo;
        // Only 135 and 155 count as cancelled. Any other answer is logged and shown with its code
        // and motive, and nothing is recorded.
        if (cStat != 135 && cStat != 155) {
            qCWarning(logFiscal) << "Cancelamento da NFC-e" << chave << "recusado:" << resposta;
            MensagemAviso(QStringLiteral("Codigo: ") + QString::number(cStat) + QStringLiteral("\r\n") +
                              xMotivo,
                          QStringLiteral("Aviso do sistema"), true);
            return false;
        }
        // The key SEFAZ returned in the protocol is preferred, with the sale's key when it
        // returned none. The same value becomes CHAVECFECANC and the XML store key.
        const QString chaveEvento =
            retorno.Protocolo.chNFe.isEmpty() ? chave : retorno.Protocolo.chNFe.trimmed();
        {
            // This follows the same pattern as the CF-e path but also stores the event protocol in
            // PROTCANC. The CANCELADOS entry uses the row's CFE number.
            Transacao transacao(banco);
            QSqlQuery u(banco);
            u.prepare(QStringLiteral(
                "UPDATE NFE_CABECALHO SET STATUS_NOTA=:p1,CHAVECFECANC=:p0,PROTCANC=:p3 WHERE ID=:p2"));
            u.bindValue(QStringLiteral(":p1"), 1);
            u.bindValue(QStringLiteral(":p0"), chaveEvento);
            u.bindValue(QStringLiteral(":p3"), retorno.Protocolo.nProt);
            u.bindValue(QStringLiteral(":p2"), idVenda);
            Executa(u);
            u.prepare(QStringLiteral("INSERT INTO CANCELADOS (COO,ENVIADO) VALUES(:p1,:p2)"));
            u.bindValue(QStringLiteral(":p1"), cfe);
            u.bindValue(QStringLiteral(":p2"), QStringLiteral("N"));
            Executa(u);
            transacao.Confirma();
        }
        qCInfo(logFiscal) << "NFC-e" << chave << "cancelada, protocolo" << retorno.Protocolo.nProt;
        // The XML store and the DANFE each have their own try, so a failure in either is shown
        // while the recorded cancellation stands and true is still returned.
        try {
            XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmCancela, chaveEvento, retorno.ProcEventoNFe,
                                    XMLBanco::Tipo::tpNfceCanc, GetRelogio().Hoje());
        } catch (const std::exception& e) {
            MensagemAviso(QStringLiteral("A NFC-e foi cancelada, mas o XML do cancelamento não foi "
                                         "guardado no banco de XML:\n\n") +
                              Erro(e),
                          QStringLiteral("Aviso do sistema"), true);
        }
        try {
            const EmissorFiscal& emissor = GetEmissorFiscal();
            // The cancelled DANFE is rebuilt from the stored authorisation XML, marked cancelled
            // with the new protocol, and printed as a single copy.
            const DanfeNFCe::NotaArmazenada nota =
                DanfeNFCe::NotaParaReimpressao(chave, true, retorno.Protocolo.nProt);
            ImprimirDANFE(nota.Nota, nota.Estado, emissor.Configuracao().Extrato, emissor.ExtratoResumido,
                          {DanfeNFCe::Via::Unica});
        } catch (const std::exception& e) {
            MensagemAviso(QStringLiteral("A NFC-e foi cancelada, mas o DANFE do cancelamento não foi "
                                         "impresso:\n\n") +
                              Erro(e),
                          QStringLiteral("Aviso do sistema"), true);
        }
        // The caller's message, when given, replaces SEFAZ's "code - motive" text.
        if (mensagemSucesso.isEmpty())
            MensagemAviso(resposta, QStringLiteral("Aviso do sistema"));
        else
            MensagemAviso(mensagemSucesso, QStringLiteral("Aviso do Sistema..."));
        return true;
    } catch (const Sefaz::ErroSefaz& e) {
        MensagemAviso((e.Comunicacao() ? QStringLiteral("Falha de comunicação com a SEFAZ; a NFC-e não foi "
                                                        "cancelada:\n\n")
                                       : QStringLiteral("A SEFAZ não respondeu como esperado; a NFC-e não "
                                                        "foi cancelada:\n\n")) +
                          Erro(e),
                      QStringLiteral("Aviso do sistema"), true);
        return false;
    } catch (const std::exception& e) {
        MensagemAviso(Erro(e), QStringLiteral("Aviso do sistema"), true);
        return false;
    }
}

QStringList MarcaProdutosAlterados(int idVenda) {
    // The GTINs are gathered on the main connection inside their own scope, so that query has
    // ended before the back-office work starts.
    QStringList produtos;
    {
        QSqlQuery q(FDataModuleConexao().Conexao());
        q.prepare(QStringLiteral("SELECT GTIN FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=:p1"));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
        while (q.next())
            produtos << q.value(0).toString().trimmed();
    }
    QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
    // A checkout name is appended straight into the SQL text, so it is used only when it fits the
    // identifier pattern (a capital letter, then up to 30 capitals, digits or underscores) and is
    // an existing TBPRODUTO column. For example, "CX01" is kept when that column exists, while
    // "cx01" fails the pattern. Names of one character or none are skipped without a log line.
    const QSqlRecord colunasProduto = balcao.record(QStringLiteral("TBPRODUTO"));
    static const QRegularExpression identificador(QStringLiteral("^[A-Z][A-Z0-9_]{0,30}$"));
    QStringList colunas;
    QSqlQuery caixas(balcao);
    // A failed TBPDV read throws before any product is marked.
    if (!caixas.exec(QStringLiteral("SELECT ID,ENV,NOME FROM TBPDV ORDER BY NOME")))
        throw std::runtime_error(caixas.lastError().text().toStdString());
    while (caixas.next()) {
        const QString nome = caixas.value(2).toString().trimmed();
        if (nome.size() <= 1)
            continue;
        if (!identificador.match(nome).hasMatch() || colunasProduto.indexOf(nome) < 0) {
            qCWarning(logFiscal) << "Caixa" << nome << "de TBPDV não é uma coluna de TBPRODUTO; não marcado";
            continue;
        }
        colunas << nome;
    }
    // One UPDATE runs per column and product pair, so 3 columns and 4 products make 12 statements,
    // all in one transaction. A GTIN with no matching CODIGO changes nothing and raises no error.
    // With no columns or no products, an empty transaction is confirmed.
    Transacao transacao(balcao);
    QSqlQuery u(balcao);
    for (const QString& coluna : colunas) {
        u.prepare(QStringLiteral("UPDATE TBPRODUTO SET ") + coluna + QStringLiteral("=:p1 WHERE CODIGO=:p2"));
        for (const QString& gtin : produtos) {
            u.bindValue(QStringLiteral(":p1"), QStringLiteral("S"));
            u.bindValue(QStringLiteral(":p2"), gtin);
            Executa(u);
        }
    }
    transacao.Confirma();
    return colunas;
}

namespace {

// The items' quantities go back to the stock they were taken from when they were entered:
// the company's own for the kind "D", the product's for any other kind, none without a kind.
void DevolveEstoque(QSqlDatabase& banco, int idVenda) {
    // The LEFT JOIN gives items of a company with no EMPRESA row an empty kind, so they are
    // skipped below. COALESCE treats a null stock as 0; for example, a quantity of 2.5 returned to
    // a null stock leaves 2.5.
    QSqlQuery itens(banco);
    itens.prepare(QStringLiteral("SELECT D.ID_PRODUTO, D.QUANTIDADE_COMERCIAL, C.ID_EMPRESA, "
                                 "E.TIPO_CONTROLE_ESTOQUE FROM NFE_DETALHE D JOIN NFE_CABECALHO C ON "
                                 "C.ID=D.ID_NFE_CABECALHO LEFT JOIN EMPRESA E ON E.ID=C.ID_EMPRESA "
                                 "WHERE D.ID_NFE_CABECALHO=:p1"));
    itens.bindValue(QStringLiteral(":p1"), idVenda);
    Executa(itens);
    QSqlQuery soma(banco);
    while (itens.next()) {
        const QString tipo = itens.value(3).toString().trimmed();
        if (tipo.isEmpty())
            continue;
        const bool porEmpresa = tipo == QLatin1String("D");
        soma.prepare(porEmpresa ? QStringLiteral("UPDATE EMPRESA_PRODUTO SET QUANTIDADE_ESTOQUE = "
                                                 "COALESCE(QUANTIDADE_ESTOQUE, 0) + :p1 WHERE ID_PRODUTO=:p2 "
                                                 "AND ID_EMPRESA=:p3")
                                : QStringLiteral("UPDATE PRODUTO SET QUANTIDADE_ESTOQUE = "
                                                 "COALESCE(QUANTIDADE_ESTOQUE, 0) + :p1 WHERE ID=:p2"));
        // :p3 is bound only for the company-stock statement, which is the only one of the two that
        // contains it.
        soma.bindValue(QStringLiteral(":p1"), itens.value(1).toDouble());
        soma.bindValue(QStringLiteral(":p2"), itens.value(0));
        if (porEmpresa)
            soma.bindValue(QStringLiteral(":p3"), itens.value(2));
        Executa(soma);
    }
}

} // namespace

// The stock is returned first and in the same transaction, because DevolveEstoque reads the
// NFE_DETALHE rows deleted next. The tax tables are cleared through a subquery on NFE_DETALHE, so
// they must go before it, and the header goes last. Any throw skips Confirma.
void ExcluiVenda(int idVenda) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    DevolveEstoque(banco, idVenda);
    for (const char* tabela :
         {"NFE_DETALHE_IMPOSTO_ICMS", "NFE_DETALHE_IMPOSTO_IPI", "NFE_DETALHE_IMPOSTO_II",
          "NFE_DETALHE_IMPOSTO_PIS", "NFE_DETALHE_IMPOSTO_COFINS", "NFE_DETALHE_IMPOSTO_ISSQN",
          "NFE_DET_ESPECIFICO_COMBUSTIVEL"}) {
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE ID_NFE_DETALHE IN (SELECT ID FROM NFE_DETALHE WHERE "
                                 "ID_NFE_CABECALHO=:p1)")
                      .arg(QLatin1String(tabela)));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
    }
    for (const char* sql : {"DELETE FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=:p1",
                            "DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=:p1",
                            "DELETE FROM NFCE_SESSAO_FISCAL WHERE ID_NFE_CABECALHO=:p1",
                            "DELETE FROM NFE_CABECALHO WHERE ID=:p1"}) {
        q.prepare(QLatin1String(sql));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
    }
    transacao.Confirma();
}

bool ExcluiVendaAtualNFCe(int idVenda, const QString& numeroVenda, const QString& chaveVenda) {
    const QString avisoSistema = QStringLiteral("Aviso do sistema");
    // A number that is not numeric parses to 0, which later skips the voiding.
    int numero = numeroVenda.trimmed().toInt();
    // every key the sale was known by: the one on screen and the ones its row was sent with
    QStringList chaves{chaveVenda.trimmed()};
    // The series stays 1 when NFE_NUMERO has no row or its plain exec fails; qMax also raises 0 or
    // a negative series to 1.
    int serie = 1;
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("SELECT CHAVE_ACESSO,CHAVECFE,STATUS_NOTA FROM NFE_CABECALHO WHERE ID=:p1"));
        q.bindValue(QStringLiteral(":p1"), idVenda);
        Executa(q);
        // A missing row (a sale never stored) is allowed, and then only the key on screen is
        // checked. Any status other than 0 refuses the deletion.
        if (q.next()) {
            if (q.value(2).toInt() != 0)
                throw std::runtime_error("Esta venda já tem documento emitido e não pode ser excluída.");
            chaves << q.value(0).toString().trimmed() << q.value(1).toString().trimmed();
        }
        if (q.exec(QStringLiteral("SELECT FIRST 1 SERIE FROM NFE_NUMERO ORDER BY ID")) && q.next())
            serie = qMax(1, q.value(0).toString().trimmed().toInt());
        // a number another sale holds (an offline note, a sale waiting) is not free to void
        q.prepare(
            QStringLiteral("SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE (CFE=:p1 OR NUMERO=:p2) AND ID<>:p3"));
        // The number is matched both as the integer CFE and as the 9-digit padded NUMERO text; for
        // example, 123 is also matched as "000000123". A match in another row sets numero to 0, so
        // the sale is still deleted but the number is not voided.
        q.bindValue(QStringLiteral(":p1"), numero);
        q.bindValue(QStringLiteral(":p2"), QString::number(numero).rightJustified(9, u'0'));
        q.bindValue(QStringLiteral(":p3"), idVenda);
        Executa(q);
        if (q.next()) {
            qCInfo(logFiscal) << "Número" << numero << "da venda atual também está na venda"
                              << q.value(0).toInt() << ": não inutilizado";
            numero = 0;
        }
    } catch (const std::exception& e) {
        MensagemAviso(Erro(e), avisoSistema, true);
        return false;
    }
    // Empty and duplicate keys are dropped, and only 44-character keys are queried. Conecta still
    // runs when no key is left, so a connection failure refuses the deletion even then.
    chaves.removeDuplicates();
    chaves.removeIf([](const QString& c) { return c.size() != 44; });

    try {
        const std::unique_ptr<SefazNFCe::Conexao> sefaz =
            SefazNFCe::Conecta(GetEmissorFiscal().Configuracao());
        for (const QString& chave : chaves) {
            const Sefaz::RetornoAutorizacao r = sefaz->Cliente->ConsultaProtocolo(chave);
            // 217 for a key moves on to the next key; any other answer for any key keeps the sale.
            if (r.cStat() == 217)
                continue;
            qCInfo(logFiscal) << "Venda atual" << idVenda << "não excluída: chave" << chave << "consultada"
                              << r.cStat() << r.xMotivo();
            MensagemAviso(
                QStringLiteral("Este Cupom Fiscal não pode ser Excluído, pois encontra-se Emitido na "
                               "SEFAZ...\r\nGrave esta Venda e CANCELE ela caso seja necessário"),
                QStringLiteral("Aviso do Sistema..."));
            return false;
        }
    } catch (const std::exception& e) {
        // without SEFAZ's answer the sale may be a note it holds: nothing is deleted
        MensagemAviso(QStringLiteral("Não foi possível consultar a NFC-e desta venda na SEFAZ; a venda não "
                                     "foi excluída:\n\n") +
                          Erro(e),
                      avisoSistema, true);
        return false;
    }

    try {
        // An ID of 0 or less has no rows to delete, but its number may still be voided.
        if (idVenda > 0)
            ExcluiVenda(idVenda);
    } catch (const std::exception& e) {
        MensagemAviso(QStringLiteral("A venda não foi excluída:\n\n") + Erro(e), avisoSistema, true);
        return false;
    }
    qCInfo(logFiscal) << "Venda atual" << idVenda << "excluída; número" << numero << "a inutilizar";
    if (numero <= 0)
        return true;
    // The placeholders are the number (%1) and the reason (%2), filled from either an exception or
    // a refusal.
    const QString livre =
        QStringLiteral("A venda foi excluída, mas o número %1 não foi inutilizado na SEFAZ:\n\n%2"
                       "\n\nO número fica livre e será inutilizado na próxima verificação "
                       "de numerações.");
    InutilizacaoNFCe::Resultado r;
    try {
        // The voided range is a single number: its start and end are equal.
        r = InutilizacaoNFCe::InutilizaFaixa(serie, numero, numero,
                                             QStringLiteral("NUMERACAO NAO FOI UTILIZADA"));
    } catch (const std::exception& e) {
        MensagemAviso(livre.arg(numero).arg(Erro(e)), avisoSistema, true);
        return true;
    }
    // The sale is already deleted, so an unregistered voiding is shown and still returns true.
    if (!r.Registrada) {
        MensagemAviso(livre.arg(numero).arg(QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo),
                      avisoSistema, true);
        return true;
    }
    // The voiding report is reprinted only when cStat is 102; any other registered result prints
    // nothing.
    if (r.cStat == 102)
        RelatorioInutilizacao::Reimprime(
            r.Id,
            QStringLiteral("O número foi inutilizado, mas o relatório da inutilização não foi impresso:"));
    return true;
}

} // namespace CancelamentoVenda
