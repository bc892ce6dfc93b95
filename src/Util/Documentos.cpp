#include "Util/Biblioteca.h"

#include <vector>

namespace {

// The characters of a document written with or without ".", "/", "-" and
// blanks, letters in upper case; empty when anything else is in it or when
// letters are not allowed and one is there.
QString CaracteresDocumento(const QString& texto, bool letras) {
    QString caracteres;
    for (const QChar c : texto) {
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if ((c >= u'0' && c <= u'9') || (letras && letra))
            caracteres += c.toUpper();
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return {};
    }
    return caracteres;
}

// Each character counts its ASCII code minus 48: digits their value, "A" 17.
int Valor(QChar c) {
    return c.unicode() - u'0';
}

// Modulus-11 check digit of the characters with the given weights (a remainder
// below 2 gives 0).
int DigitoVerificador(const QString& caracteres, const std::vector<int>& pesos) {
    int soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i)
        soma += Valor(caracteres[int(i)]) * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool Valida(const QString& texto, int tamanho, bool letras, const std::vector<int>& pesos1,
            const std::vector<int>& pesos2) {
    const QString caracteres = CaracteresDocumento(texto, letras);
    if (caracteres.size() != tamanho || caracteres.count(caracteres[0]) == tamanho)
        return false;
    const QChar dv1 = caracteres[tamanho - 2], dv2 = caracteres[tamanho - 1];
    return dv1.isDigit() && dv2.isDigit() && DigitoVerificador(caracteres, pesos1) == Valor(dv1) &&
           DigitoVerificador(caracteres, pesos2) == Valor(dv2);
}

} // namespace

bool ValidaCNPJ(const QString& texto) {
    return Valida(texto, 14, true, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                  {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCPF(const QString& texto) {
    return Valida(texto, 11, false, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}
