#include "Util/Biblioteca.h"

#include <vector>

namespace {

// The digits of a document written with or without ".", "/", "-" and blanks;
// empty when anything else is in it.
QString SoDigitosDocumento(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return {};
    }
    return digitos;
}

// Modulus-11 check digit of the digits with the given weights (a remainder
// below 2 gives 0).
int DigitoVerificador(const QString& digitos, const std::vector<int>& pesos) {
    int soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i)
        soma += digitos[int(i)].digitValue() * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool Valida(const QString& texto, int tamanho, const std::vector<int>& pesos1,
            const std::vector<int>& pesos2) {
    const QString digitos = SoDigitosDocumento(texto);
    if (digitos.size() != tamanho || digitos.count(digitos[0]) == tamanho)
        return false;
    return DigitoVerificador(digitos, pesos1) == digitos[tamanho - 2].digitValue() &&
           DigitoVerificador(digitos, pesos2) == digitos[tamanho - 1].digitValue();
}

} // namespace

bool ValidaCNPJ(const QString& texto) {
    return Valida(texto, 14, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCPF(const QString& texto) {
    return Valida(texto, 11, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}
