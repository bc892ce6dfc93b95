#pragma once

#include <QString>
#include <QVariant>

namespace Relatorio {

// Numbers with Brazilian separators (comma for decimals, point for thousands).
// Masks: picture masks such as "#,##0.00", "0.000", ",0.00", "R$ #,##0.00" (optional
// decimals with "#"), or printf-like ones "%2.2n" (thousands), "%.3f", "%d", "%8.2n"
// (right-aligned in 8 characters). Rounding is half away from zero on the value's
// 15 significant digits, so 2.675 shows as "2,68".
QString FormataNumero(double valor, const QString& mascara);

// A field or variable as the report prints it: numbers (and texts holding a number
// written with a point) through the mask, or without one with up to 15 significant
// digits; dates as "dd/mm/yyyy", times as "hh:mm:ss"; anything else as its text.
QString FormataValor(const QVariant& valor, const QString& mascara);

} // namespace Relatorio
