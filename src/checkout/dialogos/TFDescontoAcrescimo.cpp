#include "checkout/dialogos/TFDescontoAcrescimo.h"

#include "Util/Biblioteca.h"

#include <optional>

namespace {

constexpr const char* ValorNaoPositivo = "Valor zerado ou negativo. Operação não realizada.";

std::optional<double> LeValor(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return 0.0;
    try {
        return LeNumero(texto.trimmed());
    } catch (const ErroConversao&) {
        return std::nullopt;
    }
}

bool Recusa(const QString& mensagem) {
    MensagemAviso(mensagem, "Informação do Sistema", true);
    return false;
}

} // namespace

const QStringList& TFDescontoAcrescimo::Operacoes() {
    static const QStringList operacoes{"Desconto em Dinheiro",
                                       "Desconto Percentual",
                                       "Acréscimo em Dinheiro",
                                       "Acréscimo Percentual",
                                       "",
                                       "Cancelar Desconto ou Acréscimo",
                                       "Valor Final"};
    return operacoes;
}

TFDescontoAcrescimo::TFDescontoAcrescimo(QObject* pai) : TelaDialogo(pai) {
    PedeFoco("ComboOperacao");
}

void TFDescontoAcrescimo::DefineOperacao(int operacao) {
    if (operacao == m_operacao || operacao < 0 || operacao >= Operacoes().size())
        return;
    m_operacao = operacao;
    emit Alterada();
}

void TFDescontoAcrescimo::DefineEntrada(const QString& texto) {
    if (texto == m_entrada)
        return;
    m_entrada = texto;
    emit Alterada();
}

double TFDescontoAcrescimo::Valor() const {
    return LeValor(m_entrada).value_or(0.0);
}

void TFDescontoAcrescimo::Confirma() {
    if (!LeValor(m_entrada)) {
        MensagemAviso("Valor inválido: informe um número como 10,50.", "Informação do Sistema", true);
        PedeFoco("EditEntrada");
        return;
    }
    Fecha(mrOk);
}

void TFDescontoAcrescimo::Cancela() {
    Fecha(mrCancel);
}

bool TFDescontoAcrescimo::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_F12:
        Confirma();
        return true;
    case Qt::Key_Escape:
        Cancela();
        return true;
    default:
        return false;
    }
}

bool TFDescontoAcrescimo::AplicaNaVenda(double valorTotalProdutos, double somaItens, double& desconto,
                                        double& acrescimo) const {
    const double v = Valor();
    const double p = valorTotalProdutos;
    switch (m_operacao) {
    case DescontoDinheiro:
        if (p <= v)
            return Recusa("Desconto não pode ser superior ou igual ao valor da venda.");
        if (v <= 0)
            return Recusa(ValorNaoPositivo);
        desconto += v;
        return true;
    case DescontoPercentual:
        if (v > 99)
            return Recusa("Desconto não pode ser superior a 100%.");
        if (v <= 0)
            return Recusa(ValorNaoPositivo);
        desconto += TruncaDecimais(DecimaisValor(), v / 100 * somaItens);
        return true;
    case AcrescimoDinheiro:
        if (v <= 0)
            return Recusa(ValorNaoPositivo);
        if (p <= v)
            return Recusa("Valor do acréscimo não pode ser igual ou superior ao valor da venda!");
        acrescimo += v;
        return true;
    case AcrescimoPercentual:
        if (v <= 0)
            return Recusa(ValorNaoPositivo);
        if (v > 99)
            return Recusa("Acréscimo não pode ser superior a 100%!");
        acrescimo += TruncaDecimais(DecimaisValor(), v / 100 * somaItens);
        return true;
    case CancelaDescontoAcrescimo:
        desconto = 0;
        acrescimo = 0;
        return true;
    case ValorFinal:
        // A negative final value would give the sale a negative total.
        if (v < 0)
            return Recusa("Valor negativo. Operação não realizada.");
        if (p > v) {
            acrescimo = 0;
            desconto = p - v;
        } else {
            acrescimo = v - p;
            desconto = 0;
        }
        return true;
    default:
        return false;
    }
}
