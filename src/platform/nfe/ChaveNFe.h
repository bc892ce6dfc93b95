#pragma once

#include <QDate>
#include <QString>

// Access keys and CNPJ check digits under the 2026 rules: a CNPJ may carry letters in its
// first twelve characters; every character is worth its ASCII code minus 48 ("A" = 17),
// so the numeric CNPJs keep their old digits.
namespace ChaveNFe {

// Modulo 11 with weights 2..9 from the right; remainder 0 or 1 gives 0.
int DigitoModulo11(const QString& texto);

// cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) nNF(9) tpEmis(1) cNF(8) cDV(1). Throws ErroNFe
// naming the part that does not fit.
QString Gera(int cUF, const QDate& emissao, const QString& cnpj, int mod, int serie, int nNF, int tpEmis,
             int cNF);
// 44 characters in the key's alphabet with the right check digit.
bool Valida(const QString& chave);

// 14 characters: 12 of [A-Z0-9] and two check digits that match.
bool CNPJValido(const QString& cnpj);
// The two check digits of the first 12 characters.
QString DigitosCNPJ(const QString& base12);
// CPF: 11 digits, right check digits, not all equal.
bool CPFValido(const QString& cpf);

// The printed form: "12.ABC.345/01DE-35" and "123.456.789-09"; other texts unchanged.
QString FormataCNPJCPF(const QString& documento);

} // namespace ChaveNFe
