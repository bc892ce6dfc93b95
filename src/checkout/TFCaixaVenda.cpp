// The sale on the screen: idle look, numbering, totals, discount and surcharge,
// item removal, customer and seller, recovery, pre-sales and closing.

#include "checkout/VendaComum.h" // first: see there

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/OperacoesCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/VendaChave.h"
#include "checkout/VendaGravacao.h"
#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "checkout/dialogos/TFIdentificaCliente.h"
#include "checkout/dialogos/TFImportaNumero.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// Text shown by each action that needs a sale in progress and finds none.
const char* const SemVenda = "Não existe venda em andamento.";
const char* const ValorInvalido = "Valor zerado ou negativo. Operação não realizada.";

// Treats any amount within 0.00005 of zero as zero, so a leftover such as 0.1 + 0.2 - 0.3 from
// double arithmetic counts as no value at all.
bool Zero(double valor) {
    return std::abs(valor) < 0.00005;
}

// Number of decimal places used for percentage amounts. It is the configured DecimaisValor when a
// configuration exists and the value lies in 1..10; otherwise it is 3, so a setting of 0 or 12
// also gives 3.
int DecimaisDeValor() {
    const TNfceConfiguracaoVO* cfg = GetSessao().Configuracao.get();
    return cfg && cfg->DecimaisValor > 0 && cfg->DecimaisValor <= 10 ? cfg->DecimaisValor : 3;
}

} // namespace

// ------------------------------------------------------------------ idle screen

void TFCaixa::TelaPadrao() {
    // Returns the checkout to idle. Any sale in memory is released, a register with no movement
    // first goes through IniciaMovimento, and every field goes back to its empty value. For the
    // status text the later checks win, so a sale in progress overrides both "CAIXA ABERTO" and a
    // temporary exit.
    TSessaoUsuario& sessao = GetSessao();
    if (sessao.VendaAtual)
        sessao.LiberaVendaAtual();
    if (!sessao.Movimento) {
        StatusLinha("CAIXA FECHADO");
        IniciaMovimento();
    }
    // Read after IniciaMovimento, because that call can set the movement. If the movement is still
    // null, the status reads "CAIXA FECHADO" and the cashier and operator labels keep their old
    // text.
    const TNfceMovimentoVO* movimento = sessao.Movimento.get();
    QString status = "CAIXA ABERTO";
    if (!movimento)
        status = "CAIXA FECHADO";
    else if (movimento->StatusMovimento == "T")
        status = "SAIDA TEMPORÁRIA";
    if (sessao.StatusCaixa == scVendaEmAndamento)
        status = "Venda em andamento...";
    if (movimento) {
        // The register name loses the word "CAIXA" and is left-padded with zeros to three
        // characters, e.g. "CAIXA07" becomes "07" and then "007".
        labelCaixa = QString(movimento->NfceCaixaVO.Nome).remove("CAIXA").rightJustified(3, '0');
        // The logged-in user's login takes precedence over the operator stored on the movement.
        labelOperador = sessao.Usuario ? sessao.Usuario->Login : movimento->NfceOperadorVO.Login;
    }
    const QString zero = "0,00";
    EditQuantidade = "1,000";
    editCodigo.clear();
    editUnitario = editTotalItem = editSubTotal = labelTotalGeral = EditAcrescimo = EditDesconto = zero;
    labelDescricaoProduto.clear();
    LabelCliente = "Consumidor Final";
    edtNumeroNota.clear();
    FormaPagamentoDAV = 0;
    TotaisVenda.SomaItens = TotaisVenda.Desconto = TotaisVenda.Acrescimo = 0;
    TotaisVenda.ValorIcms = TotaisVenda.BaseIcms = 0;
    cdsProd.Limpa();
    LinhaSelecionada = -1;
    LblItens = "0";
    StatusLinha(status);
    DefineFoco("editCodigo");
}

// Called by IniciaVenda right after InstanciaVendaAtual, so a new sale counts and sums its items
// from zero.
void TFCaixa::ParametrosIniciaisVenda() {
    TotaisVenda.ContadorItens = 0;
    TotaisVenda.SomaItens = TotaisVenda.ValorIcms = TotaisVenda.BaseIcms = 0;
}

// ------------------------------------------------------------------ a new sale

void TFCaixa::InstanciaVendaAtual() {
    // Builds a header only when none is in memory, so repeated calls keep the same header and
    // number. If the numbering controller returns nothing, it throws and VendaAtual stays null.
    TSessaoUsuario& sessao = GetSessao();
    if (sessao.VendaAtual)
        return;
    auto numeracao = TController::BuscarObjeto<TNfeNumeroVO>("NfeNumeroController.TNfeNumeroController",
                                                             "ConsultaObjeto", "GET", {"1=1"});
    if (!numeracao)
        throw std::runtime_error("Não foi possível obter o número da venda.");
    const ConfiguracaoVenda& cfg = Configuracao();
    const TEmpresaVO empresa = sessao.Configuracao ? sessao.Configuracao->EmpresaVO : TEmpresaVO();
    const QDateTime agora = GetRelogio().Agora();
    auto venda = std::make_unique<TNfeCabecalhoVO>();
    // With n = 123, CodigoNumerico is "00000123" (8 digits) and Numero is "000000123" (9 digits).
    const qint64 n = numeracao->Numero;
    venda->ChaveAcesso =
        ChaveAcessoVenda(empresa.CodigoIbgeUf, agora.date(), empresa.Cnpj, numeracao->Serie, n);
    // The check digit is the last character of the access key built just above.
    venda->DigitoChaveAcesso = venda->ChaveAcesso.right(1);
    venda->UfEmitente = empresa.CodigoIbgeUf;
    venda->CodigoNumerico = QString::number(n).rightJustified(8, '0');
    venda->NaturezaOperacao = "VENDA";
    venda->CodigoModelo = cfg.aplicacao == "SAT" ? "59" : "65";
    venda->Serie = numeracao->Serie;
    venda->Numero = QString::number(n).rightJustified(9, '0');
    venda->DataHoraEmissao = venda->DataHoraEntradaSaida = agora;
    venda->TipoOperacao = 1;
    venda->CodigoMunicipio = empresa.CodigoIbgeCidade;
    venda->FormatoImpressaoDanfe = 4;
    venda->TipoEmissao = 1;
    venda->IdEmpresa = empresa.Id;
    venda->Ambiente = cfg.ambiente;
    venda->ProcessoEmissao = cfg.processoEmissao;
    venda->VersaoProcessoEmissao = cfg.versaoProcessoEmissao;
    venda->FinalidadeEmissao = 1;
    venda->ConsumidorPresenca = 1;
    sessao.VendaAtual = std::move(venda);
}

// Needs an open movement, then builds or reuses the header, ties it to the movement and inserts it
// through the sale controller. The returned header replaces the one in memory, so it carries the
// stored Id that EncerraVendaVazia relies on. Only after that does the status become
// scVendaEmAndamento.
bool TFCaixa::IniciaVenda() {
    TSessaoUsuario& sessao = GetSessao();
    // The item grid is cleared even when the call then refuses for lack of a movement.
    cdsProd.Limpa();
    if (!sessao.Movimento) {
        Mensagem("Não existe um movimento aberto.");
        return false;
    }
    InstanciaVendaAtual();
    ParametrosIniciaisVenda();
    sessao.VendaAtual->IdNfceMovimento = sessao.Movimento->Id;
    auto gravada = TController::BuscarObjeto<TNfeCabecalhoVO>(
        "VendaController.TVendaController", "Insere", "POST", {TController::Parametro(*sessao.VendaAtual)});
    if (!gravada)
        return false; // the dispatcher has shown why; the sale stays in memory, not started
    sessao.VendaAtual = std::move(gravada);
    sessao.StatusCaixa = scVendaEmAndamento;
    StatusLinha("Venda em andamento...");
    edtNumeroNota = sessao.VendaAtual->Numero;
    DefineFoco("editCodigo");
    return true;
}

// ------------------------------------------------------------------ totals

void TFCaixa::AtualizaTotais() {
    // Nets surcharge against discount so that only one of the two fields shows. With Desconto 5
    // and Acrescimo 2, liquido is -3, so EditDesconto is "3,00", EditAcrescimo is "0,00", and the
    // header gets ValorDesconto 3 and ValorDespesasAcessorias 0.
    TTotaisVenda& t = TotaisVenda;
    EditDesconto = EditAcrescimo = "0,00";
    const double liquido = t.Acrescimo - t.Desconto;
    // When the two cancel out, both running totals reset, so later operations start from nothing.
    if (Zero(liquido))
        t.Desconto = t.Acrescimo = 0;
    if (liquido < 0 && !Zero(liquido))
        EditDesconto = FormatFloat("0.00", -liquido);
    else if (liquido > 0 && !Zero(liquido))
        EditAcrescimo = FormatFloat("0.00", liquido);
    // With no sale in memory the screen shows the plain sums. With one, the header fields are
    // written and then read back, so the display shows what those fields hold.
    double totalProdutos = t.SomaItens;
    double total = t.SomaItens + liquido;
    if (TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get()) {
        venda->ValorTotalProdutos = t.SomaItens;
        // With SomaItens 100, Desconto 10 and Acrescimo 0, ValorTotal is 90.
        venda->ValorTotal = t.SomaItens - t.Desconto + t.Acrescimo;
        venda->BaseCalculoIcms = t.BaseIcms;
        venda->ValorIcms = t.ValorIcms;
        venda->ValorDesconto = liquido < 0 && !Zero(liquido) ? -liquido : 0.0;
        venda->ValorDespesasAcessorias = liquido > 0 && !Zero(liquido) ? liquido : 0.0;
        totalProdutos = venda->ValorTotalProdutos.ToDouble();
        total = venda->ValorTotal.ToDouble();
    }
    editSubTotal = FormatFloat("0.00", totalProdutos);
    labelTotalGeral = FormatFloat("%18.2n", total);
    LblItens = QString::number(cdsProd.rowCount());
    emit Alterada();
}

// ------------------------------------------------------------------ discount and surcharge

void TFCaixa::DescontoOuAcrescimo() {
    // Opens the dialog only during a sale, and passes the chosen operation and value on only when
    // the dialog closes with OK.
    if (GetSessao().StatusCaixa != scVendaEmAndamento) {
        Mensagem(SemVenda);
        return;
    }
    TFDescontoAcrescimo dialogo;
    if (GetInteracao().AbreTelaModal(dialogo) == mrOk)
        AplicaDescontoOuAcrescimo(dialogo.ComboOperacao(), dialogo.Valor());
}

// Money and percentage operations add to the running totals, so two discounts of 5 make 10.
// Cancelar clears both totals and ValorFinal overwrites both. Each accepted case ends in
// AtualizaTotais. A refusal shows a message and returns false with the totals untouched.
bool TFCaixa::AplicaDescontoOuAcrescimo(int operacao, double valor) {
    TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    if (GetSessao().StatusCaixa != scVendaEmAndamento || !venda) {
        Mensagem(SemVenda);
        return false;
    }
    TTotaisVenda& t = TotaisVenda;
    // Money limits compare against the header's product total as last written by AtualizaTotais,
    // while percentages use the running SomaItens.
    const double produtos = venda->ValorTotalProdutos.ToDouble();
    const auto recusa = [this](const char* texto) {
        Mensagem(texto);
        return false;
    };
    // A percentage applies to the item sum and is passed to TruncaDecimais. For example, 10% of
    // 123.456 is 12.3456, handed over with 3 places by default.
    const auto percentual = [&] { return TruncaDecimais(DecimaisDeValor(), valor / 100 * t.SomaItens); };
    switch (static_cast<OperacaoDescontoAcrescimo>(operacao)) {
    case OperacaoDescontoAcrescimo::DescontoDinheiro:
        // With products at 50, a discount of 50 is refused and 49.99 is accepted.
        if (produtos <= valor)
            return recusa("Desconto não pode ser superior ou igual ao valor da venda.");
        if (valor <= 0)
            return recusa(ValorInvalido);
        t.Desconto += valor;
        break;
    case OperacaoDescontoAcrescimo::DescontoPercentual:
        if (valor > 99)
            return recusa("Desconto não pode ser superior a 100%.");
        if (valor <= 0)
            return recusa(ValorInvalido);
        t.Desconto += percentual();
        break;
    case OperacaoDescontoAcrescimo::AcrescimoDinheiro:
        if (valor <= 0)
            return recusa(ValorInvalido);
        if (produtos <= valor)
            return recusa("Valor do acréscimo não pode ser igual ou superior ao valor da venda!");
        t.Acrescimo += valor;
        break;
    case OperacaoDescontoAcrescimo::AcrescimoPercentual:
        if (valor <= 0)
            return recusa(ValorInvalido);
        if (valor > 99)
            return recusa("Acréscimo não pode ser superior a 100%!");
        t.Acrescimo += percentual();
        break;
    case OperacaoDescontoAcrescimo::Cancelar:
        t.Desconto = t.Acrescimo = 0;
        break;
    case OperacaoDescontoAcrescimo::ValorFinal:
        // A final amount of zero or less would make the sale's total zero or negative.
        if (valor <= 0)
            return recusa(ValorInvalido);
        // With products at 100, a final value of 90 gives Desconto 10 and Acrescimo 0, 110 gives
        // Acrescimo 10 and Desconto 0, and 100 clears both.
        t.Acrescimo = produtos > valor ? 0 : valor - produtos;
        t.Desconto = produtos > valor ? produtos - valor : 0;
        break;
    // An unknown operation code returns false without a message.
    default:
        return false;
    }
    AtualizaTotais();
    return true;
}

// ------------------------------------------------------------------ item removal

void TFCaixa::ExcluiItemSelecionado() {
    // LinhaSelecionada is zero-based while item numbers start at 1, so row 0 is item 1 and -1 (no
    // selection) becomes the invalid number 0.
    TSessaoUsuario& sessao = GetSessao();
    if (sessao.StatusCaixa != scVendaEmAndamento || !sessao.VendaAtual) {
        Mensagem(SemVenda);
        return;
    }
    if (!Pergunta("Tem certeza que deseja remover o item Selecionado?", true, "Pergunta do Sistema"))
        return;
    const int posicao = LinhaSelecionada + 1;
    if (posicao <= 0)
        Mensagem("Informe um número de item válido.");
    else if (posicao > sessao.VendaAtual->ListaNfeDetalheVO.size())
        Mensagem("O item solicitado não existe na venda atual.");
    else
        RemoveItem(posicao);
    // Checked whichever branch ran above: a sale left with no items is closed and the screen goes
    // idle.
    if (sessao.VendaAtual->ListaNfeDetalheVO.empty()) {
        EncerraVendaVazia();
        return;
    }
    // Otherwise the grid is renumbered and the selection moves to the last row.
    cdsProd.Renumera();
    LinhaSelecionada = cdsProd.rowCount() - 1;
    emit Alterada();
}

// posicao is 1-based and the caller has already checked its range. The stored item is deleted
// through Gravacao before the list changes, because item refers into that list.
void TFCaixa::RemoveItem(int posicao) {
    TNfeCabecalhoVO& venda = *GetSessao().VendaAtual;
    const TNfeDetalheVO& item = venda.ListaNfeDetalheVO[posicao - 1];
    Gravacao().ExcluiItem(item, venda.IdEmpresa, venda.EmpresaVO.TipoControleEstoque);
    TotaisVenda.SomaItens -= item.ValorTotal;
    TotaisVenda.ValorIcms -= item.NfeDetalheImpostoIcmsVO.ValorIcms;
    // Any removal clears discount and surcharge, so they have to be applied again afterwards.
    TotaisVenda.Desconto = TotaisVenda.Acrescimo = 0;
    // The list is emptied, one item is erased and the rest are added back in order. The grid row
    // is then removed at the same zero-based index.
    auto itens = venda.ListaNfeDetalheVO.Extrai();
    itens.erase(itens.begin() + (posicao - 1));
    for (auto& restante : itens)
        venda.ListaNfeDetalheVO.Adiciona(std::move(restante));
    cdsProd.Remove(posicao - 1);
    AtualizaTotais();
}

// A sale without items has nothing to pay or issue: its stored header (with the customer
// and any payment rows) goes, and the screen returns to idle so that the next sale,
// the menus and the exit are open again.
void TFCaixa::EncerraVendaVazia() {
    TSessaoUsuario& sessao = GetSessao();
    // Only a header that was stored (Id > 0) touches the database. An unsaved sale just returns to
    // idle.
    const int id = sessao.VendaAtual ? sessao.VendaAtual->Id : 0;
    if (id > 0) {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        Transacao transacao(banco);
        const QVariantList venda{id};
        // The header goes only if no detail row refers to it. The payment and customer rows then
        // go only if the header is gone, so a header that still has items keeps all three.
        // Everything is committed together.
        ExecutaSql(banco,
                   "DELETE FROM NFE_CABECALHO C WHERE C.ID=? AND NOT EXISTS "
                   "(SELECT 1 FROM NFE_DETALHE D WHERE D.ID_NFE_CABECALHO=C.ID)",
                   venda);
        ExecutaSql(banco,
                   "DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=? AND NOT EXISTS "
                   "(SELECT 1 FROM NFE_CABECALHO C WHERE C.ID=?)",
                   {id, id});
        ExecutaSql(banco,
                   "DELETE FROM NFE_DESTINATARIO WHERE ID_NFE_CABECALHO=? AND NOT EXISTS "
                   "(SELECT 1 FROM NFE_CABECALHO C WHERE C.ID=?)",
                   {id, id});
        transacao.Confirma();
    }
    // The status is set before TelaPadrao so the idle screen does not read "Venda em
    // andamento...".
    sessao.StatusCaixa = scAberto;
    TelaPadrao();
}

// ------------------------------------------------------------------ customer and seller

void TFCaixa::IdentificaCliente() {
    // Creates the header first, so the dialog can fill in its customer even before a sale starts.
    InstanciaVendaAtual();
    TSessaoUsuario& sessao = GetSessao();
    TFIdentificaCliente dialogo;
    if (GetInteracao().AbreTelaModal(dialogo) == mrOk)
        dialogo.PreencheDestinatario(sessao.VendaAtual->NfeDestinatarioVO);
    const TNfeDestinatarioVO cliente = sessao.VendaAtual->NfeDestinatarioVO;
    // Without a CPF/CNPJ nothing more happens. With one on an open register a sale is started, and
    // the label changes only if that start succeeds.
    if (cliente.CpfCnpj.isEmpty())
        return;
    if (sessao.StatusCaixa == scAberto && !IniciaVenda())
        return;
    LabelCliente = cliente.Nome + " - " + cliente.CpfCnpj;
    emit Alterada();
}

void TFCaixa::IdentificaVendedor() {
    TSessaoUsuario& sessao = GetSessao();
    if (sessao.StatusCaixa != scVendaEmAndamento || !sessao.VendaAtual) {
        Mensagem(SemVenda);
        return;
    }
    TFImportaNumero dialogo;
    dialogo.Caption = "Identifica Vendedor";
    dialogo.LabelEntrada = "Informe o código do vendedor";
    if (GetInteracao().AbreTelaModal(dialogo) != mrOk)
        return;
    // Looks up the seller whose ID equals the typed value. If found, it is set on the header;
    // otherwise the header is left unchanged and a message is shown.
    auto vendedor = TController::BuscarObjeto<TVendedorVO>(
        "VendedorController.TVendedorController", "ConsultaObjeto", "GET",
        {QVariant::fromValue(Filtro::Igual("ID", dialogo.Valor()))});
    if (vendedor)
        sessao.VendaAtual->IdVendedor = vendedor->Id;
    else
        Mensagem("Vendedor: código inválido ou inexistente.", true);
}
