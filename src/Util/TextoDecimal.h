#pragma once

#include "Util/Currency.h"

#include <QByteArray>

// A number as its decimal digits: value = 0.d1d2d3... × 10^expoente. The digits
// have no leading or trailing zeros; zero has no digits. Every display format and
// every cut goes through this text, never through binary arithmetic.
class TextoDecimal {
public:
    TextoDecimal() = default;
    // The value with 15 significant digits (nearest), like FloatToStr.
    static TextoDecimal De(double valor);
    // The exact amount (four decimals).
    static TextoDecimal De(Currency valor);

    bool Zero() const { return m_digitos.isEmpty(); }
    bool Negativo() const { return m_negativo; }
    int Expoente() const { return m_expoente; }
    const QByteArray& Digitos() const { return m_digitos; }

    // Rounded to `casas` decimal places, halves away from zero or to the even digit.
    TextoDecimal Arredondado(int casas) const;
    TextoDecimal ArredondadoPar(int casas) const;
    // Cut (towards zero) after `casas` decimal places.
    TextoDecimal Cortado(int casas) const;

    // Digits before the decimal point ("" for a value below 1).
    QByteArray ParteInteira() const;
    // The first `casas` digits after the decimal point, zeros included.
    QByteArray ParteDecimal(int casas) const;

    double ToDouble() const;

private:
    enum class Metade { ParaCima, ParaPar };
    TextoDecimal Arredonda(int casas, Metade metade) const;
    void Normaliza();

    bool m_negativo = false;
    QByteArray m_digitos;
    int m_expoente = 0;
};
