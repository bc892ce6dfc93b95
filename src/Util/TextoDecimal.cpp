/*
 * Holds a number as a sign, a string of significant digits and an exponent, worth 0.digits ×
 * 10^exponent, and rounds or truncates on those decimal digits rather than on binary fractions.
 * The builders from double and Currency end in Normaliza, which keeps the digits free of leading
 * and trailing zeros and represents zero as empty digits with no sign; Arredonda relies on that
 * form.
 */
#include "Util/TextoDecimal.h"

#include <charconv>
#include <cmath>
#include <string>

TextoDecimal TextoDecimal::De(double valor) {
    TextoDecimal t;
    if (valor == 0 || !std::isfinite(valor))
        return t;
    // Locale-independent: "-d.dddddddddddddde+XX".
    char texto[40];
    *std::to_chars(texto, texto + sizeof texto - 1, valor, std::chars_format::scientific, 14).ptr = 0;
    const char* p = texto;
    if (*p == '-') {
        t.m_negativo = true;
        ++p;
    }
    for (; *p != 'e'; ++p)
        if (*p != '.')
            t.m_digitos += *p;
    int expoente = 0;
    // std::from_chars does not accept a leading "+", so it is skipped.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), p + std::char_traits<char>::length(p), expoente);
    // d.ddd × 10^X equals 0.dddd × 10^(X+1).
    t.m_expoente = expoente + 1;
    t.Normaliza();
    return t;
}

TextoDecimal TextoDecimal::De(Currency valor) {
    TextoDecimal t;
    const std::int64_t unidades = valor.Unidades();
    t.m_negativo = unidades < 0;
    // Magnitude through unsigned arithmetic: the lowest value has no positive twin.
    const std::uint64_t modulo =
        t.m_negativo ? std::uint64_t(0) - static_cast<std::uint64_t>(unidades) : std::uint64_t(unidades);
    t.m_digitos = QByteArray::fromStdString(std::to_string(modulo));
    // Currency counts units of 1/10000: 12.5 is 125000 units, six digits, so the exponent is 2,
    // and after trimming the value is 0.125 × 10^2.
    t.m_expoente = t.m_digitos.size() - 4;
    t.Normaliza();
    return t;
}

void TextoDecimal::Normaliza() {
    while (m_digitos.startsWith('0')) {
        m_digitos.remove(0, 1);
        --m_expoente;
    }
    while (m_digitos.endsWith('0'))
        m_digitos.chop(1);
    if (m_digitos.isEmpty()) {
        m_negativo = false;
        m_expoente = 0;
    }
}

TextoDecimal TextoDecimal::Cortado(int casas) const {
    // manter is the count of digits left of the cut. 12.345 is "12345" with exponent 2, so keeping
    // one place leaves three digits, 12.3; if nothing is left the result is zero.
    const int manter = m_expoente + casas;
    if (manter >= m_digitos.size())
        return *this;
    TextoDecimal t;
    if (manter <= 0)
        return t;
    t = *this;
    t.m_digitos.truncate(manter);
    t.Normaliza();
    return t;
}

TextoDecimal TextoDecimal::Arredondado(int casas) const {
    return Arredonda(casas, Metade::ParaCima);
}

TextoDecimal TextoDecimal::ArredondadoPar(int casas) const {
    return Arredonda(casas, Metade::ParaPar);
}

TextoDecimal TextoDecimal::Arredonda(int casas, Metade metade) const {
    const int manter = m_expoente + casas;
    if (manter >= m_digitos.size())
        return *this;
    if (manter < 0)
        return {};
    TextoDecimal t = *this;
    // The digits have no trailing zeros: a "5" in the last place is an exact half.
    const char primeiro = m_digitos[manter];
    const bool metadeExata = primeiro == '5' && manter == m_digitos.size() - 1;
    const bool anteriorPar = manter == 0 || (m_digitos[manter - 1] - '0') % 2 == 0;
    // ParaPar sends an exact half to the even neighbour: 0.125 to two places stays 0.12, while
    // ParaCima gives 0.13. Rounding works on the magnitude, so the halves of negative numbers move
    // away from zero.
    const bool sobe = metade == Metade::ParaPar && metadeExata ? !anteriorPar : primeiro >= '5';
    t.m_digitos.truncate(manter);
    if (sobe) {
        int i = manter - 1;
        while (i >= 0 && t.m_digitos[i] == '9')
            t.m_digitos[i--] = '0';
        // A carry through all nines adds a digit: 9.99 to one place becomes "100" with exponent 2,
        // which normalises to 10.
        if (i >= 0) {
            ++t.m_digitos[i];
        } else {
            t.m_digitos.prepend('1');
            ++t.m_expoente;
        }
    }
    t.Normaliza();
    return t;
}

QByteArray TextoDecimal::ParteInteira() const {
    if (m_expoente <= 0)
        return {};
    QByteArray inteira = m_digitos.left(m_expoente);
    return inteira.leftJustified(m_expoente, '0');
}

// Positions before the first digit or past the last read as zeros: 0.005 (digits "5", exponent -2)
// with three places gives "005".
QByteArray TextoDecimal::ParteDecimal(int casas) const {
    QByteArray decimal;
    for (int i = 0; i < casas; ++i) {
        const int posicao = m_expoente + i;
        decimal += (posicao >= 0 && posicao < m_digitos.size()) ? m_digitos[posicao] : '0';
    }
    return decimal;
}

double TextoDecimal::ToDouble() const {
    if (Zero())
        return 0;
    const std::string texto =
        (m_negativo ? "-0." : "0.") + m_digitos.toStdString() + "e" + std::to_string(m_expoente);
    double valor = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
}
