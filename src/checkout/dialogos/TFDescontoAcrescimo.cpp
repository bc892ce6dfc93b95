/*
 * Holds the state of the dialog that picks a discount or surcharge operation and reads its value.
 * Valor and EntradaValida both parse the text through LeValor, so the check that keeps the dialog
 * open and the number read after mrOk always agree.
 */
#include "checkout/dialogos/TFDescontoAcrescimo.h"

#include "Util/Biblioteca.h"

#include <optional>

namespace {

// Blank text counts as 0. Text that LeNumero rejects with ErroConversao gives nullopt, which
// EntradaValida turns into a refusal.
std::optional<double> LeValor(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return 0.0;
    try {
        return LeNumero(texto.trimmed());
    } catch (const ErroConversao&) {
        return std::nullopt;
    }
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

TFDescontoAcrescimo::TFDescontoAcrescimo(QObject* pai)
    : TelaEntrada("Valor inválido: informe um número como 10,50.", pai) {
    PedeFoco("ComboOperacao");
}

void TFDescontoAcrescimo::DefineOperacao(int operacao) {
    // Choosing the current operation again emits no Alterada. An index outside Operacoes(), such
    // as -1 or 7, is dropped silently, while 4 (Nenhuma, the blank entry) is accepted.
    if (operacao == m_operacao || operacao < 0 || operacao >= Operacoes().size())
        return;
    m_operacao = operacao;
    emit Alterada();
}

double TFDescontoAcrescimo::Valor() const {
    return LeValor(EditEntrada()).value_or(0.0);
}

bool TFDescontoAcrescimo::EntradaValida() const {
    return LeValor(EditEntrada()).has_value();
}
