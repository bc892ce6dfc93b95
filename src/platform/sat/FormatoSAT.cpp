/*
 * Converts between numbers, dates and times and the fixed text forms of the CF-e, and checks the
 * check digits of access keys, GTIN, CNPJ and CPF. The writers and readers use fixed formats that
 * do not depend on the system locale. The CPF and CNPJ checks share a modulo-11 helper. The key
 * check uses DigitoChave, whose weights cycle from the right.
 */
#include "platform/sat/FormatoSAT.h"

#include <QRegularExpression>

namespace FormatoSAT {

QString Decimal(double valor, int casas) {
    // QString::number uses the C locale, so the point is always '.'; e.g. 1234.5 with 2 places
    // gives "1234.50".
    return QString::number(valor, 'f', casas);
}

double LeDecimal(const QString& texto) {
    return texto.trimmed().toDouble();
}

QString Data(const QDate& data) {
    return data.toString(QStringLiteral("yyyyMMdd"));
}

QString Hora(const QTime& hora) {
    return hora.toString(QStringLiteral("HHmmss"));
}

// Text not in the exact format gives an invalid QDate rather than an error.
QDate LeData(const QString& texto) {
    return QDate::fromString(texto.trimmed(), QStringLiteral("yyyyMMdd"));
}

QTime LeHora(const QString& texto) {
    return QTime::fromString(texto.trimmed(), QStringLiteral("HHmmss"));
}

QDateTime LeDataHora(const QString& texto) {
    return QDateTime::fromString(texto.trimmed(), QStringLiteral("yyyyMMddHHmmss"));
}

QString SoDigitos(const QString& texto) {
    QString digitos;
    // The ASCII limit drops digits of other scripts that isDigit would accept.
    for (QChar c : texto)
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
    return digitos;
}

// Worked example for the two digits "12": 2·2 + 1·3 = 7, 7 % 11 = 7, and the check digit is 11 − 7
// = 4.
int DigitoChave(const QString& chave43) {
    int soma = 0;
    int peso = 2;
    for (int i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ChaveValida(const QString& chave) {
    const QString digitos = chave.startsWith(QLatin1String("CFe")) ? chave.mid(3) : chave;
    static const QRegularExpression formato(QStringLiteral("^\\d{44}$"));
    // The format is checked first, so at(43) and the 43-digit prefix always exist when the digit
    // is compared.
    return formato.match(digitos).hasMatch() && DigitoChave(digitos.left(43)) == digitos.at(43).digitValue();
}

bool GTINValido(const QString& gtin) {
    static const QRegularExpression formato(QStringLiteral("^(\\d{8}|\\d{12}|\\d{13}|\\d{14})$"));
    if (!formato.match(gtin).hasMatch())
        return false;
    int soma = 0;
    // Weights alternate 3, 1 leftwards from the digit before the check digit. For "96385074" the
    // sum is 86, and (10 − 6) % 10 = 4 matches the last digit.
    for (int i = gtin.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += gtin.at(i).digitValue() * peso;
    // The outer % 10 turns a sum that is a multiple of 10 into the check digit 0.
    return (10 - soma % 10) % 10 == gtin.back().digitValue();
}

// Check digits of CPF and CNPJ: modulo 11 with the given weights, 0 when the rest is below 2.
static int DigitoModulo11(const QString& numero, const QList<int>& pesos) {
    // Only the first pesos.size() digits are weighed, so a 12-weight list checks digit 13 of a
    // CNPJ.
    int soma = 0;
    for (int i = 0; i < pesos.size(); ++i)
        soma += numero.at(i).digitValue() * pesos.at(i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

static bool DigitosIguais(const QString& numero) {
    // Numbers made of one repeated digit, such as "11111111111", pass the arithmetic and are
    // rejected here.
    return numero.count(numero.front()) == numero.size();
}

bool CNPJValido(const QString& cnpj) {
    static const QRegularExpression formato(QStringLiteral("^\\d{14}$"));
    if (!formato.match(cnpj).hasMatch() || DigitosIguais(cnpj))
        return false;
    // The second digit's weights cover one more position, so it includes the first check digit.
    const QList<int> pesos1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QList<int> pesos2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return DigitoModulo11(cnpj, pesos1) == cnpj.at(12).digitValue() &&
           DigitoModulo11(cnpj, pesos2) == cnpj.at(13).digitValue();
}

bool CPFValido(const QString& cpf) {
    static const QRegularExpression formato(QStringLiteral("^\\d{11}$"));
    if (!formato.match(cpf).hasMatch() || DigitosIguais(cpf))
        return false;
    // CPF uses weights 10..2 over nine digits, then 11..2 over ten digits, which include the first
    // check digit.
    const QList<int> pesos1{10, 9, 8, 7, 6, 5, 4, 3, 2};
    const QList<int> pesos2{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return DigitoModulo11(cpf, pesos1) == cpf.at(9).digitValue() &&
           DigitoModulo11(cpf, pesos2) == cpf.at(10).digitValue();
}

} // namespace FormatoSAT
