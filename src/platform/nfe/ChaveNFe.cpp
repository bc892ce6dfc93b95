/*
 * Checks and builds Brazilian fiscal identifiers: CNPJ and CPF check digits, and the 44-character
 * access key ending in a modulo-11 digit. One weighted sum, DigitoCNPJ, serves both the CNPJ
 * digits and the key's digit.
 */
#include "platform/nfe/ChaveNFe.h"

#include "platform/nfe/ErroNFe.h"

#include <QRegularExpression>

namespace ChaveNFe {

namespace {

// '0' gives 0 and 'A' gives 17. Any character is accepted, so callers match a format first.
int ValorCaractere(QChar c) {
    return c.unicode() - u'0';
}

// Weights run 2, 3, …, 9 from the last character, then restart at 2. For "1234": 4·2 + 3·3 + 2·4 +
// 1·5 = 30, 30 % 11 = 8, digit 11 − 8 = 3.
int DigitoCNPJ(const QString& base) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += ValorCaractere(base.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

int DigitoModulo11(const QString& texto) {
    return DigitoCNPJ(texto);
}

QString DigitosCNPJ(const QString& base12) {
    const int d1 = DigitoCNPJ(base12);
    // The second digit is taken over the twelve characters plus the first digit, thirteen in all.
    const int d2 = DigitoCNPJ(base12 + QString::number(d1));
    return QString::number(d1) + QString::number(d2);
}

bool CNPJValido(const QString& cnpj) {
    static const QRegularExpression formato(QStringLiteral("^[A-Z0-9]{12}[0-9]{2}$"));
    // Lower-case letters fail the format. Fourteen zeros would pass the digit check, so they are
    // refused explicitly.
    if (!formato.match(cnpj).hasMatch() || cnpj == QString(14, u'0'))
        return false;
    return DigitosCNPJ(cnpj.left(12)) == cnpj.right(2);
}

bool CPFValido(const QString& cpf) {
    static const QRegularExpression formato(QStringLiteral("^[0-9]{11}$"));
    // The format test runs first, so cpf.at(0) is never reached on an empty string.
    if (!formato.match(cpf).hasMatch() || cpf == QString(11, cpf.at(0)))
        return false;
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += (cpf.at(i).unicode() - u'0') * (n + 1 - i);
        // Weights fall from n+1 to 2. Multiplying by ten and then taking % 11 and % 10 turns a
        // result of 10 into 0.
        const int digito = (soma * 10) % 11 % 10;
        if (digito != cpf.at(n).unicode() - u'0')
            return false;
    }
    return true;
}

QString Gera(int cUF, const QDate& emissao, const QString& cnpj, int mod, int serie, int nNF, int tpEmis,
             int cNF) {
    if (cUF < 11 || cUF > 53)
        throw ErroNFe(QStringLiteral("Chave de acesso: código da UF inválido (%1).").arg(cUF));
    if (!emissao.isValid())
        throw ErroNFe(QStringLiteral("Chave de acesso: data de emissão inválida."));
    if (!CNPJValido(cnpj))
        throw ErroNFe(QStringLiteral("Chave de acesso: CNPJ do emitente inválido (%1).").arg(cnpj));
    if (mod < 0 || mod > 99 || serie < 0 || serie > 999 || nNF < 1 || nNF > 999999999 || tpEmis < 1 ||
        tpEmis > 9 || cNF < 0 || cNF > 99999999)
        throw ErroNFe(QStringLiteral("Chave de acesso: modelo, série, número, tipo de emissão ou código "
                                     "numérico fora do formato."));
    // The widths 2+4+14+2+3+9+1+8 add up to 43. The range checks above keep every number within
    // its width, and tpEmis always has one digit.
    const QString chave43 = QStringLiteral("%1%2%3%4%5%6%7%8")
                                .arg(cUF, 2, 10, QLatin1Char('0'))
                                .arg(emissao.toString(QStringLiteral("yyMM")))
                                .arg(cnpj)
                                .arg(mod, 2, 10, QLatin1Char('0'))
                                .arg(serie, 3, 10, QLatin1Char('0'))
                                .arg(nNF, 9, 10, QLatin1Char('0'))
                                .arg(tpEmis)
                                .arg(cNF, 8, 10, QLatin1Char('0'));
    return chave43 + QString::number(DigitoModulo11(chave43));
}

bool Valida(const QString& chave) {
    static const QRegularExpression formato(QStringLiteral("^[0-9]{6}[A-Z0-9]{12}[0-9]{26}$"));
    // The && is evaluated left to right, so chave.at(43) is read only after the format has proved
    // 44 characters.
    return formato.match(chave).hasMatch() && DigitoModulo11(chave.left(43)) == chave.at(43).unicode() - u'0';
}

// Length alone picks the mask; no check digit is verified.
QString FormataCNPJCPF(const QString& d) {
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(d.left(2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.right(2));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.left(3), d.mid(3, 3), d.mid(6, 3), d.right(2));
    return d;
}

} // namespace ChaveNFe
