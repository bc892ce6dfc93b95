#include "Util/Biblioteca.h"

#include <QStringList>

namespace {

const char* const Unidades[] = {"",         "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const Dezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                               "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const Centenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// Scale words of the groups of three digits, from the units group up; a
// Currency has at most 15 whole digits.
const char* const EscalaSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char* const EscalaPlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

// 1 to 999 in words: "cento e vinte e três".
QString Grupo(int n) {
    if (n == 100)
        return "cem";
    QStringList partes;
    if (n >= 100)
        partes << Centenas[n / 100];
    const int resto = n % 100;
    if (resto >= 20) {
        partes << Dezenas[resto / 10];
        if (resto % 10)
            partes << QString::fromUtf8(Unidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(Unidades[resto]);
    }
    return partes.join(" e ");
}

// The whole part in words with the currency name: "mil cento e cinquenta reais".
QString Reais(std::uint64_t reais) {
    QStringList grupos;
    for (int escala = 0; reais > 0; ++escala, reais /= 1000) {
        const int grupo = int(reais % 1000);
        if (grupo == 0)
            continue;
        QString texto = Grupo(grupo);
        if (escala > 0)
            texto += " " + QString::fromUtf8(grupo == 1 ? EscalaSingular[escala] : EscalaPlural[escala]);
        grupos.prepend(texto);
    }
    QString texto = grupos.join(" e ");
    if (texto == "um")
        return "um real";
    if (texto.startsWith("um mil") && (texto.size() == 6 || texto[6] == ' '))
        texto.remove(0, 3);
    texto += " reais";
    // Hundreds after the thousands take no "e" unless they close the amount ("mil e duzentos reais").
    if (!texto.endsWith("tos reais") && !texto.endsWith("mil reais"))
        for (int c = 1; c <= 9; ++c)
            texto.replace("mil e " + QString(Centenas[c]), "mil " + QString(Centenas[c]));
    texto.replace("ão reais", "ão de reais");
    texto.replace("ões reais", "ões de reais");
    return texto;
}

QString Centavos(int centavos) {
    return centavos == 1 ? "um centavo" : Grupo(centavos) + " centavos";
}

} // namespace

QString ValorPorExtenso(Currency valor) {
    const std::int64_t unidades = valor.Unidades();
    const bool negativo = unidades < 0;
    std::uint64_t modulo =
        negativo ? std::uint64_t(0) - static_cast<std::uint64_t>(unidades) : std::uint64_t(unidades);
    // To whole centavos, half away from zero.
    modulo = (modulo + 50) / 100;
    const std::uint64_t reais = modulo / 100;
    const int centavos = int(modulo % 100);

    QString texto;
    if (reais == 0 && centavos == 0)
        return "zero reais";
    if (reais > 0)
        texto = Reais(reais);
    if (centavos > 0)
        texto += (reais > 0 ? " e " : "") + Centavos(centavos);
    return negativo ? "menos " + texto : texto;
}
