/*
 * Runs the payment screen of a sale, from the first payment line to the issued document or the
 * cancellation. FormShow takes the totals from the session's current sale. Each confirmed line is
 * checked, may run a typed-card screen or a TEF card transaction, and is then added both as a
 * record in m_pagamentos and as a grid row in m_valores; INDICE_LISTA links the row to its
 * record's position. When the balance reaches zero, Finaliza stores the payments, asks the fiscal
 * callback for the document and then confirms or undoes the cards. m_podeFechar and m_fechada
 * decide whether Fechar may close the screen, and TeclaPressionada maps the keys to these steps.
 */
#include "payment/TFEfetuaPagamento.h"

#include "checkout/TFCaixa.h"
#include "payment/TFParcelamento.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "payment/TEFPagamento.h"
#include "payment/TFFechaEfetuaPagamento.h"
#include "payment/TFormExibeMensagem.h"
#include "payment/TFrminfoCartao.h"
#include "payment/TermoCompromisso.h"
#include "persistence/Transacao.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSqlQuery>

// Category for the warnings FinalizaVenda logs when storing or issuing fails.
Q_LOGGING_CATEGORY(logPagamento, "pdv.pagamento")

namespace {

constexpr double ValorMaximo = 999999999.99; // the largest amount the labels show
// Name of the payment-type combo, used both for DefineFoco and to compare with Foco() in
// TeclaPressionada.
const char* const Combo = "ComboTipoPagamento";

// Text of the total labels: grouped thousands and always two decimals.
QString Rotulo(double valor) {
    return FormatFloat("#,###,###,##0.00", valor);
}
// Text for the amount field; zero or negative values become "0.00", so a sale paid with change
// leaves the field at 0.00 instead of a negative balance.
QString Campo(double valor) {
    return FormatFloat("0.00", valor > 0 ? valor : 0);
}

void Erro(const QString& mensagem) {
    MensagemAviso(mensagem, "Aviso do sistema", true);
}

// Types whose Integradora is "manualobrigatorio", ignoring case and surrounding spaces, take the
// card data by hand and never call the TEF client.
bool CartaoDigitado(const TNfceTipoPagamentoVO& tipo) {
    return tipo.Integradora.trimmed().compare("manualobrigatorio", Qt::CaseInsensitive) == 0;
}

} // namespace

// Fourteen random decimal digits: the NSU of a typed card when it has none, and the code handed to
// the card-info screen.
QString GeraCodigoAleatorio() {
    QString codigo;
    for (int i = 0; i < 14; ++i)
        codigo += QChar('0' + QRandomGenerator::global()->bounded(10));
    return codigo;
}

// ---------------------------------------------------------------- Grid

QVariant TValoresPagamento::data(const QModelIndex& indice, int papel) const {
    // An invalid index or a row past the list gives an empty value, which the view shows as blank.
    if (!indice.isValid() || indice.row() >= m_linhas.size())
        return {};
    const TLinhaPagamento& linha = m_linhas.at(indice.row());
    // The description column shows its text; any other column shows the amount with two decimals.
    if (papel == Qt::DisplayRole)
        return indice.column() == DESCRICAO ? QVariant(linha.DESCRICAO)
                                            : QVariant(FormatFloat("#,##0.00", linha.VALOR));
    // Only the amount column is right-aligned; other roles and columns fall through to an empty
    // value.
    if (papel == Qt::TextAlignmentRole && indice.column() == VALOR)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Only horizontal display headers have text; vertical headers stay empty.
QVariant TValoresPagamento::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    return secao == DESCRICAO ? "Forma de Pagamento" : "Valor";
}

void TValoresPagamento::Adiciona(const TLinhaPagamento& linha) {
    // The begin/end insert calls around the append let attached views add the new row.
    beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size()));
    m_linhas.append(linha);
    endInsertRows();
}

// Removes the line and moves the links of the later lines down with their records.
void TValoresPagamento::Remove(int linha) {
    // INDICE_LISTA is the row's position in m_pagamentos. Removing link 1 from rows linked 0, 1, 2
    // leaves 0 and 2, and the 2 becomes 1, matching the record RemoveLinha erases. QTDEPGTO
    // follows the new link.
    const int indice = m_linhas.at(linha).INDICE_LISTA;
    beginRemoveRows({}, linha, linha);
    m_linhas.removeAt(linha);
    endRemoveRows();
    for (TLinhaPagamento& l : m_linhas)
        if (l.INDICE_LISTA > indice)
            l.QTDEPGTO = --l.INDICE_LISTA;
}

void TValoresPagamento::Limpa() {
    // A model reset tells the views to drop every row at once.
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

// ---------------------------------------------------------------- Showing

TFEfetuaPagamento::TFEfetuaPagamento(TFCaixa* caixa, QObject* pai) : Tela(pai), m_caixa(caixa) {
    // The debt notes of the receivables go with the document that issues them.
    connect(&GetEmissorFiscal(), &EmissorFiscal::DocumentoEmitido, this,
            [](int numeroDocumento) { ImprimeTermoCompromisso(numeroDocumento); });
}

TFEfetuaPagamento::~TFEfetuaPagamento() {
    // A screen gone without finalising or cancelling leaves no card charged.
    if (m_tef && m_tef->TemPendentes())
        m_tef->CancelaPendentes();
}

// Non-empty data widens the screen to make room for the QR code; empty data restores the normal
// width. Alterada makes the view redraw.
void TFEfetuaPagamento::MostraQRCode(const QString& dados) {
    QRCodePagamento = dados;
    Largura = dados.isEmpty() ? LarguraNormal : LarguraQRCode;
    emit Alterada();
}

void TFEfetuaPagamento::MensagemTemporizada(const QString& texto, int milissegundos) {
    // FormShow prepares the message before it is opened as a modal screen with its time limit.
    TFormExibeMensagem mensagem(texto, milissegundos);
    mensagem.FormShow();
    GetInteracao().AbreTelaModal(mensagem);
}

// Decimal places for amounts: the session setting when it is between 1 and 10, else the default
// from DecimaisValor(). A setting of 0 or 12 falls back to the default.
int TFEfetuaPagamento::CasasValor() const {
    const TSessaoUsuario& sessao = GetSessao();
    if (sessao.Configuracao && sessao.Configuracao->DecimaisValor > 0 &&
        sessao.Configuracao->DecimaisValor <= 10)
        return sessao.Configuracao->DecimaisValor;
    return DecimaisValor();
}

void TFEfetuaPagamento::LimpaDescricaoCaixa() {
    // No checkout screen attached means nothing to clear.
    if (!m_caixa)
        return;
    m_caixa->labelDescricaoProduto.clear();
    emit m_caixa->Alterada();
}

void TFEfetuaPagamento::PreencheVendedores() {
    // Entry 0 is the "NAO IDENTIFICADO" placeholder with ID 0, followed by the operators in login
    // order. The two lists stay parallel, and the selection goes back to the placeholder.
    Vendedores = QStringList{"NAO IDENTIFICADO"};
    IdsVendedores = QList<int>{0};
    QSqlQuery consulta =
        ExecutaSql(FDataModuleConexao().Conexao(), "SELECT ID,LOGIN FROM NFCE_OPERADOR ORDER BY LOGIN");
    while (consulta.next()) {
        Vendedores << consulta.value("LOGIN").toString().trimmed();
        IdsVendedores << consulta.value("ID").toInt();
    }
    CboFuncionario = 0;
}

// The type list is in name order, which puts "A PRAZO" first; the cashier's usual
// choice, and the safe one, is cash (payment code 01), else the first type that neither
// goes on the customer's account nor runs a card transaction.
int TFEfetuaPagamento::TipoInicial(const ListaVO<TNfceTipoPagamentoVO>& tipos) {
    // Code "01" is returned at once. Otherwise the first type with no instalments and no TEF is
    // kept. Example: [A PRAZO (parcels), CARTAO (TEF), CHEQUE] gives 2.
    int semParcelas = -1;
    for (int i = 0; i < int(tipos.size()); ++i) {
        if (tipos[i].Codigo.trimmed() == "01")
            return i;
        if (semParcelas < 0 && tipos[i].GeraParcelas.trimmed() != "S" && tipos[i].Tef.trimmed() != "S")
            semParcelas = i;
    }
    if (semParcelas >= 0)
        return semParcelas;
    // An empty type list gives -1, so nothing is selected and TipoSelecionado returns null.
    return tipos.size() > 0 ? 0 : -1;
}

void TFEfetuaPagamento::PreencheTiposPagamento() {
    const auto& tipos = GetSessao().ListaTipoPagamento;
    // The combo keeps the session list's order, so a combo index is also an index into
    // ListaTipoPagamento, which TipoSelecionado relies on.
    TiposPagamento.clear();
    for (const auto& tipo : tipos)
        TiposPagamento << tipo->Descricao;
    ComboTipoPagamento = TipoInicial(tipos);
    // A DAV payment form overrides the default only when its stored description matches a combo
    // entry exactly; otherwise the default stays.
    if (FormaPagamentoDAV <= 0)
        return;
    QSqlQuery consulta =
        ExecutaSql(FDataModuleConexao().Conexao(), "SELECT DESCRICAO FROM NFCE_TIPO_PAGAMENTO WHERE ID=?",
                   {FormaPagamentoDAV});
    if (consulta.next()) {
        const int indice = int(TiposPagamento.indexOf(consulta.value(0).toString()));
        if (indice >= 0)
            ComboTipoPagamento = indice;
    }
}

void TFEfetuaPagamento::FormShow() {
    const TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    // Without a sale in progress the screen warns and closes as cancelled before any state is
    // reset.
    if (!venda) {
        Erro("Não existe venda em andamento.");
        Fecha(mrCancel);
        return;
    }
    LimpaDescricaoCaixa();
    PreencheVendedores();
    PreencheTiposPagamento();
    m_valores.Limpa();
    m_pagamentos.Limpa();
    Observacoes.clear();
    ObservacaoVenda.clear();
    m_totais = {};
    m_somaLinhas = 0;
    m_tefEmAndamento = false;
    m_finalizada = m_fechada = false;
    UltimoDocumentoOk = false;

    m_totais.TotalVenda = venda->ValorTotalProdutos.ToDouble();
    m_totais.Acrescimo = venda->ValorDespesasAcessorias.ToDouble();
    m_totais.Desconto = venda->ValorDesconto.ToDouble();
    // Total to receive = products + expenses − discount, truncated to CasasValor(). Example:
    // 100.00 + 5.00 − 10.00 = 95.00.
    m_totais.TotalReceber =
        TruncaDecimais(CasasValor(), m_totais.TotalVenda + m_totais.Acrescimo - m_totais.Desconto);
    m_totais.SaldoRestante = m_totais.TotalReceber;
    // Closing is allowed at the start; a line that leaves a balance, or a card that is still
    // pending, turns this off until finalising or cancelling.
    m_podeFechar = true;
    panelConfirmaValores = false;
    ControlesHabilitados = BotoesHabilitados = true;
    LblMSG.clear();
    AtualizaRotulos();
    // The amount field starts with the whole balance, which is what fast closing (F2) pays.
    EditValorPago = Campo(m_totais.SaldoRestante);
    DefineFoco(Combo);
}

void TFEfetuaPagamento::AtualizaRotulos() {
    labelTotalVenda = Rotulo(m_totais.TotalVenda);
    labelAcrescimo = Rotulo(m_totais.Acrescimo);
    labelDesconto = Rotulo(m_totais.Desconto);
    labelTotalReceber = Rotulo(m_totais.TotalReceber);
    labelTotalRecebido = Rotulo(m_totais.TotalRecebido);
    // "Ainda falta" never shows a negative value; an overpayment shows as change instead.
    labelAindaFalta = Rotulo(m_totais.SaldoRestante > 0 ? m_totais.SaldoRestante : 0);
    labelTroco = Rotulo(m_totais.Troco);
    emit Alterada();
}

void TFEfetuaPagamento::VerificaSaldoRestante() {
    const int casas = CasasValor();
    double soma = 0;
    // The sum is truncated after each addition. Since a line stores its value minus the change,
    // paying 100.00 against 95.00 adds a 95.00 line and the balance becomes 0.00, not −5.00.
    for (int i = 0; i < m_valores.Quantidade(); ++i)
        soma = TruncaDecimais(casas, soma + m_valores.Linha(i).VALOR);
    m_somaLinhas = soma;
    m_totais.SaldoRestante = TruncaDecimais(casas, m_totais.TotalReceber - soma);
    AtualizaRotulos();
}

const TNfceTipoPagamentoVO* TFEfetuaPagamento::TipoSelecionado() const {
    const auto& tipos = GetSessao().ListaTipoPagamento;
    // An index out of range gives null, and each caller then refuses to go on.
    if (ComboTipoPagamento < 0 || ComboTipoPagamento >= tipos.size())
        return nullptr;
    return &tipos[ComboTipoPagamento];
}

bool TFEfetuaPagamento::Finalizada() const {
    // Finalised means FinalizaVenda stored the payments and the till status is open.
    return m_finalizada && GetSessao().StatusCaixa == scAberto;
}

// ---------------------------------------------------------------- Type and amount

bool TFEfetuaPagamento::ComboTipoPagamentoExit() {
    const TNfceTipoPagamentoVO* tipo = TipoSelecionado();
    if (!tipo) {
        Erro("Escolha a forma de pagamento.");
        DefineFoco(Combo);
        return false;
    }
    // Instalment types go to the instalment screen while a balance remains; otherwise focus moves
    // on to the amount.
    if (tipo->GeraParcelas.trimmed() == "S") {
        VerificaSaldoRestante();
        if (m_totais.SaldoRestante > 0)
            return AbreParcelamento(*tipo);
    }
    DefineFoco("EditValorPago");
    return true;
}

bool TFEfetuaPagamento::AbreParcelamento(const TNfceTipoPagamentoVO& tipo) {
    Q_UNUSED(tipo);
    const TNfeCabecalhoVO& venda = *GetSessao().VendaAtual;
    TFParcelamento::Dados dados;
    dados.nome = venda.NfeDestinatarioVO.Nome;
    dados.cpfCnpj = venda.NfeDestinatarioVO.CpfCnpj;
    // The sale value passed on is the amount field's text, whatever it holds at the moment.
    dados.valorVenda = EditValorPago;
    dados.valorRecebido = labelTotalRecebido;
    dados.valorParcelar = Currency(m_totais.SaldoRestante);
    dados.desconto = venda.ValorDesconto;
    dados.acrescimo = venda.ValorDespesasAcessorias;
    // The number shown on the checkout screen is used when there is one, else the sale's own
    // number.
    dados.numeroVenda = m_caixa ? m_caixa->edtNumeroNota : venda.Numero;

    TFParcelamento parcelamento(dados);
    parcelamento.PesquisaCliente = PesquisaCliente;
    parcelamento.FormShow();
    if (GetInteracao().AbreTelaModal(parcelamento) != mrOk) {
        DefineFoco(Combo);
        return false;
    }
    // On OK the whole remaining balance becomes a line at once, so an instalment type always
    // settles the rest of the sale. Cancelling returns to the combo.
    EditValorPago = Campo(m_totais.SaldoRestante);
    botaoSimClick();
    return true;
}

bool TFEfetuaPagamento::LeValorPago(double& valor) {
    QString mensagem;
    try {
        const QString texto = EditValorPago.trimmed();
        // Empty text reads as 0 and is refused. Accepted amounts lie above zero and up to
        // 999,999,999.99, and a conversion error is refused as invalid.
        valor = texto.isEmpty() ? 0 : LeNumero(texto);
        if (valor <= 0)
            mensagem = "Valor não pode ser menor ou igual a zero.";
        else if (valor > ValorMaximo)
            mensagem = "Valor acima do permitido: " + Rotulo(ValorMaximo) + ".";
    } catch (const ErroConversao&) {
        mensagem = "Valor inválido: " + EditValorPago.trimmed();
    }
    if (mensagem.isEmpty())
        return true;
    Erro(mensagem);
    // Every refusal clears the field and sends focus back to the combo.
    EditValorPago.clear();
    DefineFoco(Combo);
    return false;
}

void TFEfetuaPagamento::EditValorPagoExit() {
    double valor = 0;
    if (!LeValorPago(valor))
        return;
    VerificaSaldoRestante();
    // A valid amount with a balance left opens the confirmation panel, with focus on "Sim". With
    // nothing left it only warns.
    if (m_totais.SaldoRestante > 0) {
        TextoConfirmaValores = "Confirma forma de pagamento e valor?";
        panelConfirmaValores = true;
        DefineFoco("botaoSim");
    } else {
        MensagemAviso("Todos os valores já foram recebidos. Finalize a venda.");
    }
}

void TFEfetuaPagamento::botaoNaoClick() {
    // "Não" hides the confirmation and adds nothing.
    panelConfirmaValores = false;
    DefineFoco(Combo);
}

// ---------------------------------------------------------------- Adding a line

bool TFEfetuaPagamento::RecusaLinha(const QString& mensagem) {
    // An empty message shows no warning, used when the refusal was already explained or the
    // operator backed out. The controls are enabled again and the result is always false.
    if (!mensagem.isEmpty())
        Erro(mensagem);
    LblMSG.clear();
    panelConfirmaValores = false;
    BotoesHabilitados = ControlesHabilitados = true;
    DefineFoco(Combo);
    return false;
}

bool TFEfetuaPagamento::DadosCartaoDigitados(TNfeFormaPagamentoVO& pagamento,
                                             const TNfceTipoPagamentoVO& tipo) {
    // An NSU already present is kept; otherwise a random one is generated, and the operator's CNPJ
    // comes from the type.
    if (pagamento.Nsu.isEmpty())
        pagamento.Nsu = GeraCodigoAleatorio();
    if (pagamento.CnpjOperadoraCartao.isEmpty())
        pagamento.CnpjOperadoraCartao = pagamento.Cnpj = tipo.Cnpj;
    // "VISA" stays as the brand only when Tefmauto is "SIM", which skips the screen. Otherwise the
    // card-info screen supplies the code and brand, and cancelling it refuses the line.
    pagamento.Bandeira = "VISA";
    if (tipo.Tefmauto.trimmed() == "SIM")
        return true;
    TFrminfoCartao cartao(tipo.Descricao, GeraCodigoAleatorio());
    if (GetInteracao().AbreTelaModal(cartao) != mrOk)
        return false;
    pagamento.Nsu = cartao.edtCaut;
    pagamento.Bandeira = cartao.Bandeira;
    return true;
}

void TFEfetuaPagamento::AceitaLinha(std::unique_ptr<TNfeFormaPagamentoVO> pagamento,
                                    const TNfceTipoPagamentoVO& tipo, double valorPago) {
    // Received and change are kept at two decimals. Example: 95.00 due and 100.00 received gives
    // 5.00 change, and the change never goes below zero.
    m_totais.TotalRecebido = TruncaDecimais(2, valorPago + m_totais.TotalRecebido);
    m_totais.Troco = std::max(0.0, TruncaDecimais(2, m_totais.TotalRecebido - m_totais.TotalReceber));

    const bool tef = tipo.Tef.trimmed() == "S";
    TLinhaPagamento linha;
    linha.DESCRICAO = tipo.Descricao;
    // The change is subtracted so the grid holds only what pays the sale.
    linha.VALOR = valorPago - m_totais.Troco;
    linha.NSU = pagamento->Nsu;
    // Only non-TEF lines show the operator's CNPJ; TEF lines instead carry the network, date,
    // finalisation, authorisation and the position of the TEF response.
    linha.CNPJ = tef ? QString() : pagamento->CnpjOperadoraCartao;
    linha.BANDEIRA = pagamento->Bandeira;
    if (tef) {
        linha.TEMTEF = "S";
        linha.REDE = pagamento->Rede;
        linha.DATA = pagamento->Data;
        linha.FINALIZACAO = pagamento->Finalizacao;
        linha.CODAUTORIZACAO = pagamento->NumeroAutorizacao;
        linha.INDICETEF = m_indiceTEF;
    }
    // The record count before appending is the new record's position in m_pagamentos.
    linha.INDICE_LISTA = linha.QTDEPGTO = int(m_pagamentos.size());

    TNfeCabecalhoVO& venda = *GetSessao().VendaAtual;
    pagamento->IdNfeCabecalho = venda.Id;
    pagamento->IdNfceTipoPagamento = tipo.Id;
    pagamento->Forma = tipo.Codigo;
    pagamento->Codigopagamento = tipo.Codigo.trimmed();
    pagamento->Estorno = "N";
    pagamento->Temtef = tipo.Tef;
    pagamento->NfceTipoPagamentoVO = tipo;
    // Indicator 1 unless the type's GeraParcelas is "N"; the latest line's type sets it for the
    // whole sale.
    venda.IndicadorFormaPagamento = tipo.GeraParcelas.trimmed() != "N" ? 1 : 0;
    m_pagamentos.Adiciona(std::move(pagamento));
    m_valores.Adiciona(linha);
    VerificaSaldoRestante();
}

void TFEfetuaPagamento::botaoSimClick() {
    const TNfceTipoPagamentoVO* selecionado = TipoSelecionado();
    double valorPago = 0;
    if (!selecionado) {
        RecusaLinha("Escolha a forma de pagamento.");
        return;
    }
    if (!LeValorPago(valorPago))
        return;
    const TNfceTipoPagamentoVO tipo = *selecionado;
    // The record and the TEF get the amount truncated to CasasValor(), while the totals get the
    // amount as typed.
    const double valor = TruncaDecimais(CasasValor(), valorPago);
    m_indiceTEF = -1;

    // The controls are disabled, and Alterada is emitted, before any card screen or TEF request,
    // so the view shows them disabled while it waits.
    BotoesHabilitados = ControlesHabilitados = false;
    ObservacaoVenda = Observacoes;
    emit Alterada();
    if (tipo.Tef.trimmed() == "S") {
        const QString descricao = tipo.Descricao.trimmed();
        // These two cheque-query types cannot be combined with a card payment.
        if (descricao == "CONSULTA CHEQUE" || descricao == "CONSULTA CHQ TECBAN") {
            RecusaLinha("Compra com Cartão e Cheque não permitida.");
            return;
        }
        // A card may not exceed the balance, since a card gives no change.
        if (valor > m_totais.SaldoRestante) {
            RecusaLinha("Compra não permite troco.");
            return;
        }
        // Only TEF types that are not typed by hand need a configured client; otherwise the line
        // is refused with nothing recorded.
        if (!CartaoDigitado(tipo) && !TEFConfigurado()) {
            RecusaLinha(
                "Pagamento com cartão pelo TEF indisponível: nenhum cliente TEF instalado neste caixa. "
                "Nenhum valor foi lançado.");
            return;
        }
    }
    LblMSG = "Aguarde...Confirmando pagamento";
    auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
    pagamento->Valor = valor;
    if (CartaoDigitado(tipo) && !DadosCartaoDigitados(*pagamento, tipo)) {
        RecusaLinha({});
        return;
    }
    // A TEF type typed by hand never reaches the client; its data comes from DadosCartaoDigitados.
    const bool cartaoTEF = tipo.Tef.trimmed() == "S" && !CartaoDigitado(tipo);
    if (cartaoTEF && !TransacaoTEF(tipo, valor, *pagamento)) {
        RecusaLinha({});
        return;
    }
    AceitaLinha(std::move(pagamento), tipo, valorPago);
    if (cartaoTEF)
        m_podeFechar = false; // a card waits for the document or for the undo

    // A remaining balance also blocks closing; only FinalizaVenda, a failed store or Cancela allow
    // it again.
    if (m_totais.SaldoRestante > 0)
        m_podeFechar = false;
    ControlesHabilitados = true;
    panelConfirmaValores = false;
    LblMSG.clear();
    EditValorPago = Campo(m_totais.SaldoRestante);
    DefineFoco(Combo);
    // A remaining balance leaves the screen ready for the next line; zero finalises at once.
    if (m_totais.SaldoRestante > 0) {
        BotoesHabilitados = true;
        emit Alterada();
        return;
    }
    Finaliza();
}

// ---------------------------------------------------------------- Finalising

void TFEfetuaPagamento::Finaliza() {
    GetInteracao().ExibeStatus("Aguarde !", "Finalizando Transação", true);
    const bool finalizou = FinalizaVenda();
    BotoesHabilitados = true;
    // The grid is cleared only when the payments were stored and the document was issued.
    if (finalizou && UltimoDocumentoOk) {
        LblMSG = "Aguarde ... Finalizando Venda";
        m_valores.Limpa();
        if (m_caixa) {
            m_caixa->labelMensagens.clear();
            emit m_caixa->Alterada();
        }
    }
    // The wait status stays up only when the sale was finalised, the fiscal callback exists and
    // the document was not issued.
    if (!finalizou || UltimoDocumentoOk || !ConcluiEncerramentoVenda)
        GetInteracao().ExibeStatus({}, {}, false);
    emit Alterada();
}

void TFEfetuaPagamento::GravaPagamentos() {
    TNfeCabecalhoVO& venda = *GetSessao().VendaAtual;
    // Confirma is reached only when the delete, every insert and the header update have all run
    // without throwing.
    Transacao transacao(FDataModuleConexao().Conexao());
    ExecutaSql(FDataModuleConexao().Conexao(), "DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=?",
               {venda.Id});
    for (const auto& pagamento : m_pagamentos)
        TVornORM::Inserir(*pagamento);
    ExecutaSql(FDataModuleConexao().Conexao(),
               "UPDATE NFE_CABECALHO SET VALOR_TOTAL=?, TROCO=?, INDICADOR_FORMA_PAGAMENTO=? WHERE ID=?",
               {Currency(m_totais.TotalReceber).ToDouble(), Currency(m_totais.Troco).ToDouble(),
                venda.IndicadorFormaPagamento, venda.Id});
    transacao.Confirma();
    // the fiscal document lists the payments that were stored
    venda.ListaNfeFormaPagamentoVO.Limpa();
    for (const auto& pagamento : m_pagamentos)
        venda.ListaNfeFormaPagamentoVO.Adiciona(Clone(pagamento.get()));
}

bool TFEfetuaPagamento::FinalizaVenda() {
    TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    if (!venda)
        return false;
    try {
        // A failure to store leaves the sale unfinalised, allows closing again and returns focus
        // to the combo.
        GravaPagamentos();
    } catch (const std::exception& erro) {
        qCWarning(logPagamento) << "pagamentos da venda" << venda->Id << ":" << erro.what();
        Erro("Não foi possível gravar os pagamentos. A venda não foi finalizada.\r\n" +
             QString::fromUtf8(erro.what()));
        m_podeFechar = true;
        DefineFoco(Combo);
        return false;
    }
    venda->ValorTotal = Currency(m_totais.TotalReceber);
    venda->Troco = Currency(m_totais.Troco);
    // The till goes back to open, which also makes Finalizada() true for Fechar.
    GetSessao().StatusCaixa = scAberto;
    m_finalizada = true;
    UltimoDocumentoOk = false;
    // The callback issues the document; its result, or false when it throws or is not set, decides
    // what happens to the cards.
    if (ConcluiEncerramentoVenda) {
        try {
            UltimoDocumentoOk = ConcluiEncerramentoVenda();
        } catch (const std::exception& erro) {
            qCWarning(logPagamento) << "conclusão fiscal:" << erro.what();
            Erro(QString::fromUtf8(erro.what()));
        }
    } else {
        qCWarning(logPagamento) << "venda" << venda->Id << "paga e não emitida: emissão fiscal não instalada";
    }
    // Called after the document's outcome is known: cards are confirmed with receipts when it was
    // issued, undone otherwise.
    ConcluiTEF();
    labelTroco = FormatFloat("#,##0.00", m_totais.Troco);
    m_podeFechar = true;
    // Closing shows the drawer and change screen, since the sale is now finalised.
    Fechar(mrOk);
    return true;
}

// ---------------------------------------------------------------- Other keys

void TFEfetuaPagamento::FechamentoRapido() {
    // Fast closing works only before any line exists, so it pays the whole balance with one type.
    if (m_valores.Quantidade() > 0) {
        MensagemAviso("Já existem valores informados. Impossível utilizar Fechamento Rápido.");
        DefineFoco(Combo);
        return;
    }
    if (!Pergunta("Confirma valores e encerra venda por fechamento rápido?", true, "Finalizar venda"))
        return;
    const TNfceTipoPagamentoVO* tipo = TipoSelecionado();
    // Instalment types go through the instalment screen; other types add a line with the amount
    // field, which FormShow filled with the whole balance.
    if (tipo && tipo->GeraParcelas.trimmed() == "S")
        ComboTipoPagamentoExit();
    else
        botaoSimClick();
}

void TFEfetuaPagamento::FocaGrade() {
    if (m_valores.Quantidade() == 0) {
        MensagemAviso("Não existem valores informados para serem removidos.");
        return;
    }
    // An invalid grid selection restarts at the first row.
    if (LinhaGrade < 0 || LinhaGrade >= m_valores.Quantidade())
        LinhaGrade = 0;
    DefineFoco("GridValores");
}

bool TFEfetuaPagamento::TransacaoTEF(const TNfceTipoPagamentoVO& tipo, double valor,
                                     TNfeFormaPagamentoVO& pagamento) {
    // The component is created on the first card and kept for the screen's life, so its pending
    // responses add up across cards until finalising or cancelling.
    if (!m_tef)
        m_tef = std::make_unique<TEFPagamento>(*this, m_caixa);
    // While this flag is set, TeclaPressionada turns Esc into a cancel request for the waiting
    // card and swallows other keys.
    m_tefEmAndamento = true;
    int indice = -1;
    const bool aprovada = m_tef->Transacao(tipo, valor, pagamento, indice);
    m_tefEmAndamento = false;
    // The response's position is kept for the grid line that AceitaLinha builds next.
    m_indiceTEF = indice;
    return aprovada;
}

// After the document: the cards' receipts and confirmation; without it the cards are undone.
void TFEfetuaPagamento::ConcluiTEF() {
    // Nothing to do without a TEF component or when no card response is pending.
    if (!m_tef || !m_tef->TemPendentes())
        return;
    if (UltimoDocumentoOk)
        m_tef->ImprimePendentes();
    else
        m_tef->CancelaPendentes();
}

void TFEfetuaPagamento::RemoveLinha(int linha) {
    if (linha < 0 || linha >= m_valores.Quantidade())
        return;
    if (m_valores.Linha(linha).TEMTEF == "S") {
        // Its card stays charged in the client until the sale ends: only cancelling undoes it.
        Erro("Pagamento com cartão (TEF) não pode ser removido. Cancele o pagamento para desfazer as "
             "transações.");
        return;
    }
    if (!Pergunta("Deseja remover o valor selecionado?", true, "Remover "))
        return;
    const int casas = CasasValor();
    const TLinhaPagamento removida = m_valores.Linha(linha);
    // The received amount and the change are recomputed without the removed value, truncated to
    // CasasValor().
    m_totais.TotalRecebido = TruncaDecimais(casas, m_totais.TotalRecebido - removida.VALOR);
    m_totais.Troco = std::max(0.0, TruncaDecimais(casas, m_totais.TotalRecebido - m_totais.TotalReceber));

    // The records are taken out and put back without the removed one, so later records move down
    // one position, as Remove moves the rows' links.
    auto pagamentos = m_pagamentos.Extrai();
    pagamentos.erase(pagamentos.begin() + removida.INDICE_LISTA);
    for (auto& pagamento : pagamentos)
        m_pagamentos.Adiciona(std::move(pagamento));
    m_valores.Remove(linha);
    // The selection stays on the same row, or moves to the last row; it becomes −1 when the grid
    // is empty.
    LinhaGrade = std::min(linha, m_valores.Quantidade() - 1);

    VerificaSaldoRestante();
    EditValorPago = Campo(m_totais.SaldoRestante);
    emit Alterada();
}

void TFEfetuaPagamento::Cancela() {
    LblMSG = "Aguarde ... Cancelando transação";
    // The cards are undone before closing, and closing is forced to be allowed so Fechar goes
    // ahead.
    if (m_tef)
        m_tef->CancelaPendentes();
    m_podeFechar = true;
    m_tefEmAndamento = false;
    Fechar(mrCancel);
}

void TFEfetuaPagamento::Confirma() {
    // F12 passes through Fechar's gate, so it does nothing while a balance or a pending card
    // blocks closing.
    Fechar(mrOk);
}

void TFEfetuaPagamento::Fechar(int resultado) {
    // Runs at most once per showing, since FormShow resets m_fechada, and only while closing is
    // allowed.
    if (m_fechada || !m_podeFechar)
        return;
    m_fechada = true;
    // The drawer and change screen appears only after a finalised sale, not on cancel.
    if (Finalizada()) {
        TFFechaEfetuaPagamento gaveta;
        gaveta.TotalRecebido = labelTotalRecebido;
        gaveta.Troco = labelTroco;
        gaveta.FormShow();
        GetInteracao().AbreTelaModal(gaveta);
    }
    m_pagamentos.Limpa();
    m_valores.Limpa();
    LimpaDescricaoCaixa();
    Fecha(resultado);
}

bool TFEfetuaPagamento::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    // While a card request runs, every key is consumed; only Esc has an effect.
    if (m_tefEmAndamento) {
        // While a card request runs only "Nao (Esc)" counts: it asks to interrupt.
        if (tecla == Qt::Key_Escape && m_tef)
            m_tef->PedeCancelamento();
        return true;
    }
    switch (tecla) {
    case Qt::Key_F2:
        FechamentoRapido();
        return true;
    case Qt::Key_F5:
        FocaGrade();
        return true;
    case Qt::Key_F12:
        Confirma();
        return true;
    case Qt::Key_Escape:
        // Esc first hides an open confirmation; otherwise it cancels the whole payment, including
        // any pending cards.
        if (panelConfirmaValores)
            botaoNaoClick();
        else
            Cancela();
        return true;
    case Qt::Key_Delete:
        // Delete removes a line only when the grid has focus; elsewhere the key goes on unhandled.
        if (Foco() != "GridValores")
            return false;
        RemoveLinha(LinhaGrade);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter steps from combo to amount to "Sim", and from the grid back to the combo; on other
        // controls it goes on unhandled.
        if (Foco() == "GridValores")
            DefineFoco(Combo);
        else if (Foco() == Combo)
            ComboTipoPagamentoExit();
        else if (Foco() == "EditValorPago")
            EditValorPagoExit();
        else if (Foco() == "botaoSim")
            botaoSimClick();
        else
            return false;
        return true;
    default:
        return false;
    }
}
