/*
 * Splits the amount to be financed into installments and stores them as a receivable entry.
 * FormShow generates one installment due in 30 days. The operator can then change the count or the
 * first due date, which regenerates all the lines, or edit a single line's date or value. Confirma
 * checks the customer, the credit limit and the total, then inserts the entry. TGradeParcelas
 * keeps no rows of its own. It reads the screen's Parcelas list, so every change to m_parcelas is
 * followed by m_grade.Atualiza.
 */
#include "payment/TFParcelamento.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TFinLancamentoReceberController.h"
#include "persistence/vo/TFinLancamentoReceberVO.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "payment/CreditoCliente.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logParcelamento, "pdv.pagamento.parcelamento")

namespace {
void Aviso(const QString& mensagem) {
    MensagemAviso(mensagem, "Aviso do sistema", true);
}

QString Dinheiro(Currency valor) {
    return FormatFloat("#,##0.00", valor);
}
} // namespace

// ---------------------------------------------------------------- Grid

TGradeParcelas::TGradeParcelas(TFParcelamento& tela) : m_tela(tela) {}

int TGradeParcelas::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_tela.Parcelas().size());
}

QVariant TGradeParcelas::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= m_tela.Parcelas().size())
        return {};
    // The row was checked against the screen's current list above, so this read stays in range
    // even while the list is being regenerated.
    const Parcela& p = m_tela.Parcelas().at(indice.row());
    if (papel == Qt::TextAlignmentRole)
        return indice.column() == Vencimento ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel == Qt::DisplayRole) {
        switch (indice.column()) {
        case Parcela_:
            return p.numero;
        case Vencimento:
            return FormatDateTime("dd/mm/yyyy", p.vencimento);
        case Valor:
            return Dinheiro(p.valor);
        }
    }
    if (papel == Qt::EditRole) {
        switch (indice.column()) {
        case Parcela_:
            return p.numero;
        case Vencimento:
            return p.vencimento;
        case Valor:
            // The edit text has no group separators, unlike the display text, so the editor hands
            // back a plain number to setData.
            return FormatFloat("0.00", p.valor);
        }
    }
    return {};
}

QVariant TGradeParcelas::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    static const QStringList nomes = {"Parcela", "Vencimento", "Valor"};
    return nomes.value(secao);
}

// Only the due date and the value can be edited. The installment number stays read-only.
Qt::ItemFlags TGradeParcelas::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (indice.column() == Vencimento || indice.column() == Valor)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TGradeParcelas::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (!indice.isValid() || papel != Qt::EditRole)
        return false;
    if (indice.column() == Vencimento)
        return m_tela.AlteraVencimento(indice.row(), valor.toDate());
    if (indice.column() == Valor)
        return m_tela.AlteraValorParcela(indice.row(), valor.toString());
    return false;
}

// A full reset is used because Gera replaces the whole list, and the row count can change.
void TGradeParcelas::Atualiza() {
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- Screen

TFParcelamento::TFParcelamento(const Dados& dados, QObject* pai)
    : Tela(pai), editNome(dados.nome), editCPF(dados.cpfCnpj), ValorVenda(dados.valorVenda),
      ValorRecebido(dados.valorRecebido), m_valorParcelar(dados.valorParcelar),
      m_numeroVenda(dados.numeroVenda), m_grade(*this) {
    // When both a discount and a surcharge are positive, only the discount is shown. When neither
    // is, both fields are left as they were.
    if (dados.desconto > Currency()) {
        RotuloAjuste = "Desconto";
        ValorAjuste = Dinheiro(dados.desconto);
    } else if (dados.acrescimo > Currency()) {
        RotuloAjuste = "Acréscimo";
        ValorAjuste = Dinheiro(dados.acrescimo);
    }
}

void TFParcelamento::FormShow() {
    m_quantidade = 1;
    m_vencimento = GetRelogio().Hoje().addDays(30);
    Gera();
    DefineFoco(editNome.trimmed().isEmpty() ? "editNome" : "qtdParcelas");
}

QString TFParcelamento::TextoValorParcelar() const {
    return Dinheiro(m_valorParcelar);
}

int TFParcelamento::QuantidadeMaxima() const {
    const TSessaoUsuario& sessao = GetSessao();
    // Without a configuration the limit is 0, and DefineQuantidadeParcelas reads 0 as no upper
    // limit.
    return sessao.Configuracao ? sessao.Configuracao->QuantidadeMaximaParcela : 0;
}

void TFParcelamento::Gera() {
    m_parcelas = GeraParcelas(m_valorParcelar, m_quantidade, m_vencimento);
    m_grade.Atualiza();
    emit Alterada();
}

bool TFParcelamento::DefineQuantidadeParcelas(int quantidade) {
    const int maxima = QuantidadeMaxima();
    if (quantidade < 1) {
        Aviso("O número de parcelas deve ser pelo menos 1.");
        return false;
    }
    // With a maximum of 12, a request for 13 is refused and the current lines stay as they are.
    // With a maximum of 0, any count of 1 or more is accepted.
    if (maxima > 0 && quantidade > maxima) {
        Aviso("O número de parcelas não pode passar de " + QString::number(maxima) + ".");
        return false;
    }
    m_quantidade = quantidade;
    Gera();
    return true;
}

bool TFParcelamento::DefineVencimento(const QDate& vencimento) {
    // Today itself is accepted. Only a date strictly before today, or an invalid date, is refused.
    if (!vencimento.isValid() || vencimento < GetRelogio().Hoje()) {
        Aviso("O vencimento não pode ser anterior a hoje.");
        return false;
    }
    m_vencimento = vencimento;
    Gera();
    return true;
}

bool TFParcelamento::AlteraVencimento(int linha, const QDate& vencimento) {
    if (linha < 0 || linha >= m_parcelas.size())
        return false;
    if (!vencimento.isValid() || vencimento < GetRelogio().Hoje()) {
        Aviso("O vencimento não pode ser anterior a hoje.");
        return false;
    }
    m_parcelas[linha].vencimento = vencimento;
    m_grade.Atualiza();
    emit Alterada();
    return true;
}

bool TFParcelamento::AlteraValorParcela(int linha, const QString& texto) {
    if (linha < 0 || linha >= m_parcelas.size())
        return false;
    try {
        const double valor = LeNumero(texto.trimmed());
        if (valor < 0)
            throw ErroParcelamento(QString("O Valor Informado é Inválido!"));
        // The redistribution works on a copy. If it throws, m_parcelas is left exactly as before
        // the edit.
        QList<Parcela> novas = m_parcelas;
        RedistribuiParcelas(novas, linha, Currency(valor), m_valorParcelar);
        m_parcelas = novas;
    } catch (const ErroConversao&) {
        Aviso("O Valor Informado é Inválido!");
        return false;
    } catch (const ErroParcelamento& erro) {
        Aviso(erro.Mensagem());
        return false;
    }
    m_grade.Atualiza();
    emit Alterada();
    return true;
}

void TFParcelamento::editNomeEnter() {
    if (editNome.trimmed().isEmpty())
        PesquisaClientes();
    else
        DefineFoco("editCPF");
}

void TFParcelamento::PesquisaClientes() {
    if (!PesquisaCliente)
        return;
    // The fields change only when the search reports success, so cancelling the search keeps what
    // was typed.
    QString nome, cpf;
    if (PesquisaCliente(nome, cpf)) {
        editNome = nome;
        editCPF = cpf;
        emit Alterada();
    }
}

// Both the customer id and the amount are passed as text. When the limit check fails, the sale can
// still go through with a manager's authorization.
bool TFParcelamento::LiberaCredito(int idCliente) {
    if (VerificaLimiteCredito(QString::number(idCliente), FormatFloat("0.00", m_valorParcelar)))
        return true;
    MensagemAviso(
        "Cliente com Limite de Crédito Excedido...\r\nConsulte a Gerência para Efetuar a Liberação da "
        "Venda...",
        "Aviso do Sistema...");
    const auto gerente = TFLoginGerenteSupervisor::PedeAutorizacao(
        {}, [this] { Aviso("Gerente - dados incorretos."); }, "Libera");
    // If no manager authorization comes back, or if the manager's Libera field is not "SIM", the
    // credit is refused.
    if (!gerente)
        return false;
    if (gerente->Libera.trimmed() != "SIM") {
        Aviso("Você não tem privilégios para executar esta operação");
        return false;
    }
    return true;
}

QString TFParcelamento::NumeroDocumento() const {
    bool numero = false;
    // Surrounding spaces are ignored. For example, " 0042 " becomes "42", while a number that does
    // not parse, such as "A12", becomes "0".
    const qlonglong valor = m_numeroVenda.trimmed().toLongLong(&numero);
    return numero ? QString::number(valor) : "0";
}

int TFParcelamento::GravaLancamento(int idCliente, const QString& documento) {
    const QDateTime hoje(GetRelogio().Hoje(), QTime(0, 0));
    // The totals come from the sum of the lines, which Confirma has already compared with
    // m_valorParcelar. All dates are set at midnight, and PrimeiroVencimento is taken from
    // m_vencimento.
    const Currency soma = SomaParcelas(m_parcelas);
    TFinLancamentoReceberVO lancamento;
    lancamento.IdFinDocumentoOrigem = 1;
    lancamento.IdCliente = idCliente;
    lancamento.QuantidadeParcela = int(m_parcelas.size());
    lancamento.ValorTotal = lancamento.ValorAReceber = soma.ToDouble();
    lancamento.DataLancamento = hoje;
    lancamento.NumeroDocumento = documento;
    lancamento.PrimeiroVencimento = QDateTime(m_vencimento, QTime(0, 0));
    lancamento.CodigoModuloLcto = "NFC";

    for (const Parcela& p : m_parcelas) {
        TFinParcelaReceberVO& parcela =
            lancamento.ListaParcelaReceberVO.Adiciona(std::make_unique<TFinParcelaReceberVO>());
        parcela.IdContaCaixa = 1;
        parcela.IdFinStatusParcela = 1;
        parcela.NumeroParcela = p.numero;
        parcela.DataEmissao = hoje;
        parcela.DataVencimento = QDateTime(p.vencimento, QTime(0, 0));
        parcela.Valor = p.valor.ToDouble();
    }
    return TFinLancamentoReceberController::Insere(lancamento);
}

bool TFParcelamento::Confirma() {
    // The customer id comes from the sale in the session, not from the fields. editNome only has
    // to be non-empty.
    const TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    const int idCliente = venda ? venda->IdCliente : 0;
    if (idCliente <= 0 || editNome.trimmed().isEmpty()) {
        Aviso("Escolha um cliente para Parcelar!");
        DefineFoco("editNome");
        return false;
    }
    try {
        // The credit check is skipped for customer id 1.
        if (idCliente > 1 && !LiberaCredito(idCliente))
            return false;
        if (SomaParcelas(m_parcelas) != m_valorParcelar) {
            Aviso("A soma das Parcelas difere do valor a parcelar!");
            return false;
        }
        m_idLancamento = GravaLancamento(idCliente, NumeroDocumento());
    } catch (const std::exception& erro) {
        qCWarning(logParcelamento) << "contas a receber:" << erro.what();
        Aviso(QString::fromUtf8(erro.what()));
        return false;
    }
    // The screen closes with mrOk only after m_idLancamento holds the id of the inserted entry.
    Fecha(mrOk);
    return true;
}

void TFParcelamento::Cancela() {
    Fecha(mrCancel);
}

bool TFParcelamento::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_F1:
        PesquisaClientes();
        return true;
    case Qt::Key_F12:
        Confirma();
        return true;
    case Qt::Key_Escape:
        Cancela();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is handled only in editNome. In any other field it returns false, so the key goes
        // on to normal handling.
        if (Foco() == "editNome") {
            editNomeEnter();
            return true;
        }
        return false;
    default:
        return false;
    }
}
