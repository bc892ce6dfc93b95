/*
 * Computes GTIN check digits and the check digit of in-store price or weight fields, and validates
 * whole GTINs. The GTIN digit weighs the body 3, 1, 3, … from the right, and GtinValido recomputes
 * it from all but the last digit and compares. The price/weight digit passes each position of the
 * field through its own transformation table and reduces the sum to one digit.
 */
#include "Gtin.h"

#include <array>

namespace {

bool SoDigitos(QStringView texto) {
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int Digito(QChar c) {
    return c.unicode() - u'0';
}

// Digit transformations of the price/weight check: ×2 minus tens, ×3, ×5 plus tens,
// ×5 minus tens (units digit of each).
constexpr std::array<int, 10> DoisMenos{0, 2, 4, 6, 8, 9, 1, 3, 5, 7};
constexpr std::array<int, 10> Tres{0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
constexpr std::array<int, 10> CincoMais{0, 5, 1, 6, 2, 7, 3, 8, 4, 9};
constexpr std::array<int, 10> CincoMenos{0, 5, 9, 4, 8, 3, 7, 2, 6, 1};

} // namespace

int DigitoVerificadorGtin(QStringView corpo) {
    if (!SoDigitos(corpo))
        return -1;
    int soma = 0;
    for (qsizetype i = 0; i < corpo.size(); ++i)
        soma += Digito(corpo[corpo.size() - 1 - i]) * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
    return (10 - soma % 10) % 10;
}

bool GtinValido(QStringView codigo) {
    const qsizetype n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    // SoDigitos is checked before Digito reads the last character, so a non-digit there cannot
    // produce a false match.
    return SoDigitos(codigo) && DigitoVerificadorGtin(codigo.left(n - 1)) == Digito(codigo[n - 1]);
}

int DigitoVerificadorPrecoPeso(QStringView campo) {
    if (!SoDigitos(campo))
        return -1;
    if (campo.size() == 4) {
        const int soma = DoisMenos[Digito(campo[0])] + DoisMenos[Digito(campo[1])] + Tres[Digito(campo[2])] +
                         CincoMenos[Digito(campo[3])];
        // The 4-digit field has its digit as three times the sum's units digit, again taken mod
        // 10.
        return soma * 3 % 10;
    }
    if (campo.size() == 5) {
        const int soma = CincoMais[Digito(campo[0])] + DoisMenos[Digito(campo[1])] +
                         CincoMenos[Digito(campo[2])] + CincoMais[Digito(campo[3])] +
                         DoisMenos[Digito(campo[4])];
        const int resto = (10 - soma % 10) % 10;
        // For 5 digits, the check digit is the d whose CincoMenos image equals the sum's
        // complement. The loop inverts that table, and the function falls through to -1 if no
        // entry matches.
        for (int d = 0; d < 10; ++d)
            if (CincoMenos[d] == resto)
                return d;
    }
    return -1;
}
