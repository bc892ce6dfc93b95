/*
 * Builds a sale's access key: fixed-width fields concatenated in order, then a modulo-11 check
 * digit over them.
 */
#include "checkout/VendaChave.h"

int DigitoModulo11(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    // Weights run 2, 3, …, 9 from the rightmost digit and restart at 2; for "123": 3×2 + 2×3 + 1×4
    // = 16, 16 % 11 = 5, so the digit is 11 − 5 = 6.
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

QString ChaveAcessoVenda(int codigoUf, const QDate& data, const QString& cnpj, const QString& serie,
                         qint64 numero) {
    // The numeric code keeps its last eight digits when "6" + number is longer.
    const QString codigoNumerico = ("6" + QString::number(numero)).right(8).rightJustified(8, '0');
    // Each field is padded and then cut to its width, so the body always has 2+4+14+2+3+9+1+8 = 43
    // characters, and 44 with the digit; a non-numeric series becomes "000".
    const QString corpo = QString::number(codigoUf).rightJustified(2, '0').right(2) + data.toString("yyMM") +
                          cnpj.rightJustified(14, '0').right(14) + "65" +
                          QString::number(serie.toInt()).rightJustified(3, '0').right(3) +
                          QString::number(numero).rightJustified(9, '0').right(9) + "1" + codigoNumerico;
    return corpo + QString::number(DigitoModulo11(corpo));
}
