#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Number, date and key formats of the CF-e.
namespace FormatoSAT {

// Decimal point, no thousands separator, `casas` decimals; negative values are refused
// by the writer before they get here.
QString Decimal(double valor, int casas);
double LeDecimal(const QString& texto); // 0 for an empty text

QString Data(const QDate& data);            // AAAAMMDD
QString Hora(const QTime& hora);            // HHMMSS
QDate LeData(const QString& texto);         // AAAAMMDD
QTime LeHora(const QString& texto);         // HHMMSS
QDateTime LeDataHora(const QString& texto); // AAAAMMDDHHMMSS

QString SoDigitos(const QString& texto);

// Check digit of a 43-digit key: modulo 11, weights 2..9 from the right.
int DigitoChave(const QString& chave43);
// A 44-digit access key, with or without the "CFe" prefix, whose check digit is right.
bool ChaveValida(const QString& chave);
// Check digit rules of GTIN-8/12/13/14.
bool GTINValido(const QString& gtin);
bool CNPJValido(const QString& cnpj);
bool CPFValido(const QString& cpf);

} // namespace FormatoSAT
