/*
 * Holds the whole-number entry dialog. LeInteiro provides both the check that keeps the dialog
 * open and the value read after mrOk.
 */
#include "checkout/dialogos/TFImportaNumero.h"

#include <optional>

namespace {

std::optional<int> LeInteiro(const QString& texto) {
    const QString numero = texto.trimmed();
    // Blank counts as 0, while text that toInt rejects, such as "12,5", gives nullopt.
    if (numero.isEmpty())
        return 0;
    bool ok = false;
    const int valor = numero.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

} // namespace

TFImportaNumero::TFImportaNumero(QObject* pai) : TelaEntrada("Informe um número inteiro.", pai) {
    PedeFoco("EditEntrada");
}

int TFImportaNumero::Valor() const {
    return LeInteiro(EditEntrada()).value_or(0);
}

bool TFImportaNumero::EntradaValida() const {
    return LeInteiro(EditEntrada()).has_value();
}
