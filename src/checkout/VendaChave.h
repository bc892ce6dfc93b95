#pragma once

#include <QDate>
#include <QString>

// The modulo-11 check digit of an access key: weights 2 to 9 from the right, and 0
// when the remainder is 0 or 1.
int DigitoModulo11(const QString& digitos);

// The 44-digit access key of a sale: state, year and month, CNPJ, model 65, series,
// number, emission type 1, the numeric code "6" followed by the number, check digit.
QString ChaveAcessoVenda(int codigoUf, const QDate& data, const QString& cnpj, const QString& serie,
                         qint64 numero);
