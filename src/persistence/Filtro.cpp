/*
 * Renders a filter as plain SQL text, replacing each placeholder outside quoted text with its
 * bound value written as a literal.
 */
#include "persistence/Filtro.h"

#include <QDateTime>

namespace {
QString Literal(const QVariant& valor) {
    if (valor.isNull())
        return "null";
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return valor.toString();
    case QMetaType::Double:
        // Fixed notation with six decimals, so 1.5 becomes 1.500000 and no exponent form is
        // produced.
        return QString::number(valor.toDouble(), 'f', 6);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // A date-time keeps only its date part, so its time of day is lost.
        return "'" + valor.toDate().toString("yyyy-MM-dd") + "'";
    default:
        return "'" + valor.toString().replace('\'', "''") + "'";
    }
}
} // namespace

QString Filtro::TextoLiteral() const {
    QString resultado;
    bool dentroDeTexto = false;
    int proximo = 0;
    for (const QChar c : texto) {
        // Tracks whether the scan is inside a quoted text; a "?" there is copied unchanged.
        if (c == '\'')
            dentroDeTexto = !dentroDeTexto;
        // Placeholders beyond the number of values are also copied unchanged. Example: "A = ? AND
        // B = '?'" with values {5} gives "A = 5 AND B = '?'".
        if (c == '?' && !dentroDeTexto && proximo < valores.size())
            resultado += Literal(valores[proximo++]);
        else
            resultado += c;
    }
    return resultado;
}
