#pragma once

#include <QStringView>

// GTIN (EAN-8, UPC-A, EAN-13, GTIN-14, SSCC) check digit of the digits before it:
// weights 3, 1, 3, ... from the right. -1 when the text is empty or not all digits.
int DigitoVerificadorGtin(QStringView corpo);

// A GTIN-8, -12, -13 or -14 whose last digit is its check digit.
bool GtinValido(QStringView codigo);

// The check digit of a 4- or 5-digit price or weight field inside an in-store
// label; -1 for any other field.
int DigitoVerificadorPrecoPeso(QStringView campo);
