/*
 * Re-issues stored sales by loading each one back onto the checkout with CarregaVenda and handing
 * it to the fiscal emitter with Emite. CarregaVenda rebuilds the payment list from
 * NFE_FORMA_PAGAMENTO and derives a discount or surcharge. Each of the three public passes selects
 * sale IDs from NFE_CABECALHO, runs that load-and-issue pair per sale, and then resets the emitter
 * flags, the checkout status and the status window. The emitter's ReprocessandoVendas,
 * EmissaoSilenciosa, VendaRecuperada and ContingenciaForcada flags are shared state set while
 * loading. A pass stops early when the emitter reports FalhaComunicacao.
 */
#include "checkout/VendaComum.h" // first: see there

#include "fiscal/VendasPendentes.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"
#include "persistence/Transacao.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace {

// Turns a failed prepared query into a std::runtime_error carrying the driver's error text, so SQL
// failures reach callers as exceptions.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// The IDs a query of NFE_CABECALHO rows gives, in its order.
QList<int> Vendas(const QString& sql) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    QList<int> ids;
    while (q.next())
        ids << q.value(QStringLiteral("ID")).toInt();
    return ids;
}

// True when the emitter's OFFLINE setting is "SIM". An empty APLICACAO means the configuration is
// not loaded yet, so ConfiguraSAT runs first. Each pass returns without doing anything when this
// is true.
bool ContingenciaObrigatoria() {
    EmissorFiscal& emissor = GetEmissorFiscal();
    if (emissor.Configuracao().APLICACAO.isEmpty())
        emissor.ConfiguraSAT();
    return emissor.Configuracao().OFFLINE == QLatin1String("SIM");
}

// Linear search of the session's payment types by exact Descricao. On null the caller skips that
// stored payment row.
const TNfceTipoPagamentoVO* TipoPorDescricao(const QString& descricao) {
    for (const auto& tipo : GetSessao().ListaTipoPagamento)
        if (tipo->Descricao == descricao)
            return tipo.get();
    return nullptr;
}

} // namespace

// The emitter's re-issue flags are set before the sale is recovered. Every false return clears
// them again through desiste, so a failed load leaves none behind.
bool VendasPendentes::CarregaVenda(int idVenda, const QString& textoStatus, bool ajustaPeloTotalGravado) {
    EmissorFiscal& emissor = GetEmissorFiscal();
    emissor.ReprocessandoVendas = true;
    emissor.EmissaoSilenciosa = true;
    // a sale that is not issued leaves no re-issue state behind for the next sale
    const auto desiste = [&emissor] {
        emissor.ReprocessandoVendas = emissor.EmissaoSilenciosa = emissor.VendaRecuperada = false;
        return false;
    };
    if (!m_caixa.RecuperaVendaGravada(idVenda))
        return desiste();
    emissor.VendaRecuperada = true;
    TSessaoUsuario& sessao = GetSessao();
    TNfeCabecalhoVO& venda = *sessao.VendaAtual;
    // The name shown falls back to LoginOperador when no user object is logged in.
    const QString login = sessao.Usuario ? sessao.Usuario->Login : sessao.LoginOperador;
    ExibeStatus(login + QStringLiteral(", Aguarde."), textoStatus + venda.Numero, true);

    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(
        QStringLiteral("SELECT F.*,P.DESCRICAO FROM NFE_FORMA_PAGAMENTO F INNER JOIN NFCE_TIPO_PAGAMENTO P "
                       "ON P.ID=F.ID_NFCE_TIPO_PAGAMENTO WHERE F.ID_NFE_CABECALHO=:p1 ORDER BY F.ID"));
    q.bindValue(QStringLiteral(":p1"), venda.Id);
    Executa(q);
    // The payment list is rebuilt from the database, not kept from the recovered sale. Rows whose
    // type description matches none of the session's types are dropped.
    venda.ListaNfeFormaPagamentoVO.Limpa();
    m_somaPagamentos = 0;
    while (q.next()) {
        const TNfceTipoPagamentoVO* tipo = TipoPorDescricao(q.value(QStringLiteral("DESCRICAO")).toString());
        if (!tipo)
            continue;
        // Change is subtracted only for a type whose description contains DINHEIRO, so the sum is
        // what was kept. Example: cash 50.00 with Troco 7.50 adds 42.50 to m_somaPagamentos.
        double troco = 0;
        if (tipo->Descricao.contains(QLatin1String("DINHEIRO")))
            troco = venda.Troco.ToDouble();
        auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
        pagamento->IdNfeCabecalho = venda.Id;
        // Truncated to three decimals, not rounded.
        pagamento->Valor = TruncaDecimais(3, q.value(QStringLiteral("VALOR")).toDouble());
        pagamento->Forma = tipo->Codigo;
        pagamento->Estorno = QStringLiteral("N");
        pagamento->NfceTipoPagamentoVO = *tipo;
        pagamento->IdNfceTipoPagamento = tipo->Id;
        pagamento->Codigopagamento = tipo->Codigo.trimmed();
        pagamento->Temtef = tipo->Tef;
        // Overwritten on every row, so the type of the last payment read decides the indicator.
        venda.IndicadorFormaPagamento =
            tipo->GeraParcelas == QLatin1String("S") || tipo->GeraParcelas == QLatin1String("SIM") ? 1 : 0;
        m_somaPagamentos += pagamento->Valor - troco;
        venda.ListaNfeFormaPagamentoVO.Adiciona(std::move(pagamento));
    }
    // Cleared before the empty-list check, so it stays false even when the load gives up.
    emissor.UltimoDocumentoOk = false;
    if (venda.ListaNfeFormaPagamentoVO.empty())
        return desiste();

    sessao.StatusCaixa = scAberto;
    emissor.ContingenciaForcada = true;
    TTotaisVenda& totais = m_caixa.TotaisVenda;
    // The target is the stored ValorTotal when ajustaPeloTotalGravado is set, otherwise the
    // payments' net sum. Both values go through two-decimal formatting, so the gap is in cents.
    // Example: items 103.40 against 100.00 give Desconto 3.40; items 98.00 give Acrescimo 2.00;
    // equal totals leave both at zero.
    const double referencia = ajustaPeloTotalGravado ? venda.ValorTotal.ToDouble() : m_somaPagamentos;
    const double produtos = LeNumero(FormatFloat(QStringLiteral("#0.00"), totais.SomaItens));
    const double alvo = LeNumero(FormatFloat(QStringLiteral("#0.00"), referencia));
    totais.Desconto = totais.Acrescimo = 0;
    if (produtos > alvo)
        totais.Desconto = produtos - alvo;
    else
        totais.Acrescimo = alvo - produtos;
    m_caixa.AtualizaTotais();
    return true;
}

// Does nothing without a session sale. With gravaPagamentos, the sale's stored payment rows are
// deleted and the rebuilt list is inserted inside one Transacao. Confirma is reached only after
// every insert; an exception from Executa skips it. Afterwards ConcluiEncerramentoVenda runs with
// false.
void VendasPendentes::Emite(bool gravaPagamentos) {
    TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    if (!venda)
        return;
    if (gravaPagamentos) {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        Transacao transacao(banco);
        QSqlQuery exclui(banco);
        exclui.prepare(QStringLiteral("DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=:p1"));
        exclui.bindValue(QStringLiteral(":p1"), venda->Id);
        Executa(exclui);
        for (const auto& pagamento : venda->ListaNfeFormaPagamentoVO) {
            pagamento->Id = 0;
            TVornORM::Inserir(*pagamento);
        }
        transacao.Confirma();
    }
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
}

// Integration is paused for the whole pass and resumed with 30 at the end. A failed read of the
// offline list is only logged, so the pass still restores the screen and opens the sales list.
void VendasPendentes::VerificaVendasPendetes() {
    if (ContingenciaObrigatoria())
        return;
    EmissorFiscal& emissor = GetEmissorFiscal();
    ComandosCaixa& comandos = m_caixa.Comandos();
    comandos.PausaIntegracao();
    emissor.EnviaContingencias = true; // the status window stays up between the notes
    ExibeStatus(QStringLiteral("Iniciando o envio das contingências"), QString(), true);
    QList<int> ids;
    try {
        ids = Vendas(QStringLiteral("SELECT * FROM NFE_CABECALHO WHERE CONTINGENCIA='SIM' AND STATUS_NOTA=3 "
                                    "ORDER BY CFE"));
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Contingências não lidas:" << e.what();
    }
    for (int id : ids) {
        // The pause comes before each sale, the first included. Zero or a negative value skips it.
        if (EsperaEntreVendasMs > 0)
            QThread::msleep(static_cast<unsigned long>(EsperaEntreVendasMs));
        // A failure of one sale is logged and the loop moves on to the next one.
        try {
            if (CarregaVenda(id, QStringLiteral("Transmitindo a Venda Nº ")))
                Emite(true);
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Contingência da venda" << id << "não enviada:" << e.what();
        }
        // The screen is reset after each sale unless a sale is still in progress.
        if (GetSessao().StatusCaixa != scVendaEmAndamento && GetSessao().VendaAtual)
            m_caixa.TelaPadrao();
        // A communication failure ends the pass. The flag is cleared after the loop so the next
        // pass starts without it.
        if (emissor.FalhaComunicacao)
            break;
    }
    emissor.FalhaComunicacao = false;
    m_caixa.TelaPadrao();
    GetSessao().StatusCaixa = scAberto;
    FDataModule().EnviaContingencias = emissor.EnviaContingencias = false;
    ExibeStatus(QString(), QString(), false);
    comandos.RetomaIntegracao(30);
    if (AbreListaVendas)
        AbreListaVendas();
}

// Unlike the offline pass, a failed read of the list throws out of this method before any sale is
// loaded. Integration is not paused here. Sales go in ID order.
void VendasPendentes::VerificaVendasRejeitadas() {
    if (ContingenciaObrigatoria())
        return;
    EmissorFiscal& emissor = GetEmissorFiscal();
    // A key alone does not make a document: an NFC-e gets it when its note is built, and keeps
    // it when SEFAZ rejects the note or the program stops before the answer is recorded.
    const QList<int> ids = Vendas(
        QStringLiteral("SELECT * FROM NFE_CABECALHO WHERE STATUS_NOTA=0 AND COALESCE(CFE,0)=0 ORDER BY ID"));
    for (int id : ids) {
        try {
            if (CarregaVenda(id,
                             QStringLiteral("Enviando Vendas Rejeitadas para SEFAZ... Aguarde... Venda Nº ")))
                Emite(false);
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Venda rejeitada" << id << "não emitida:" << e.what();
        }
        // The screen is reset after each sale that left a session sale behind.
        if (GetSessao().VendaAtual)
            m_caixa.TelaPadrao();
        if (emissor.FalhaComunicacao)
            break;
    }
    emissor.FalhaComunicacao = false;
    GetSessao().StatusCaixa = scAberto;
    ExibeStatus(QString(), QString(), false);
}

// Loads IdVendaSelecionada with ajustaPeloTotalGravado, so the discount or surcharge brings the
// items to the stored ValorTotal rather than to the payments' sum.
void VendasPendentes::RecriaXMLSefaz() {
    if (ContingenciaObrigatoria())
        return;
    const auto volta = [this] {
        if (GetSessao().VendaAtual)
            m_caixa.TelaPadrao();
        GetSessao().StatusCaixa = scAberto;
        ExibeStatus(QString(), QString(), false);
    };
    try {
        if (CarregaVenda(FDataModule().IdVendaSelecionada,
                         QStringLiteral("Enviando Vendas Pendentes para SEFAZ... Aguarde... Venda Nº "),
                         true))
            Emite(true);
    } catch (...) {
        volta();
        throw;
    }
    volta();
}
