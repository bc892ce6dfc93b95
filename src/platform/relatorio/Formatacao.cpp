/*
 * Turns numbers, dates and other values into report text with comma decimals and point thousands.
 * FormataNumero chooses between printf-like masks starting with "%" and picture masks. Both end in
 * Monta, which rounds on decimal digit strings from Arredonda rather than in binary arithmetic,
 * then applies minimum integer digits, drops optional zero decimals and groups thousands.
 * FormataValor chooses by QVariant type among fixed date and time formats, the mask, and plain
 * text.
 */
#include "Formatacao.h"

#include "Layout.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace Relatorio {

namespace {

struct Digitos {
    QString inteiro; // no leading zeros; empty for zero
    QString fracao;  // exactly the asked number of decimals
};

// The decimal digits of |valor| rounded half away from zero at `casas` decimals,
// taken from its 15 significant digits (binary noise such as 2.67499999 is dropped).
Digitos Arredonda(double valor, int casas) {
    // Fifteen significant digits: 2.675 prints as "2.67500000000000e+00", giving the mantissa
    // "267500000000000" and one digit before the point.
    const QString cientifico = QString::number(std::fabs(valor), 'e', 14);
    const int posE = cientifico.indexOf('e');
    QString mantissa = cientifico.left(posE).remove('.');
    const int antesDoPonto = cientifico.mid(posE + 1).toInt() + 1;
    QString inteiro, fracao;
    // Values below 1 get leading fraction zeros: 0.0123 has exponent -2, so antesDoPonto is -1 and
    // fracao starts "0123".
    if (antesDoPonto <= 0) {
        fracao = QString(-antesDoPonto, '0') + mantissa;
    } else if (antesDoPonto >= mantissa.size()) {
        inteiro = mantissa + QString(antesDoPonto - mantissa.size(), '0');
    } else {
        inteiro = mantissa.left(antesDoPonto);
        fracao = mantissa.mid(antesDoPonto);
    }
    // Only the first dropped digit decides rounding; for 2.675 at two decimals it is '5', so the
    // value rounds up.
    const bool sobe = fracao.size() > casas && fracao.at(casas) >= '5';
    // The kept digits form one string, integer then fraction: "2" + "67" = "267".
    QString numero = inteiro + fracao.left(casas).leftJustified(casas, '0');
    if (sobe) {
        // The carry runs leftward over nines: "267" becomes "268", and "999" becomes "000" and
        // then "1000".
        int i = numero.size() - 1;
        for (; i >= 0 && numero[i] == '9'; --i)
            numero[i] = '0';
        if (i < 0)
            numero.prepend('1');
        else
            numero[i] = QChar(numero[i].unicode() + 1);
    }
    // The last casas digits are the fraction, so "268" splits into "2" and "68". Leading zeros are
    // dropped, so a zero integer part is empty.
    Digitos d{numero.left(numero.size() - casas), numero.right(casas)};
    while (d.inteiro.startsWith('0'))
        d.inteiro.remove(0, 1);
    return d;
}

// A point is inserted every three digits from the right: "1234567" becomes "1.234.567".
QString AgrupaMilhar(const QString& inteiro) {
    QString resultado = inteiro;
    for (int i = resultado.size() - 3; i > 0; i -= 3)
        resultado.insert(i, '.');
    return resultado;
}

QString Monta(double valor, int minInteiros, int minDecimais, int maxDecimais, bool milhar) {
    Digitos d = Arredonda(valor, maxDecimais);
    const QString digitos = d.inteiro + d.fracao;
    // The sign is shown only when some printed digit is nonzero, so -0.001 with two decimals
    // prints "0,00" rather than "-0,00".
    const bool negativo = valor < 0 && digitos.count('0') != digitos.size();
    // Trailing zeros are dropped down to minDecimais: with two at most and one at least, 2.50
    // prints "2,5".
    while (d.fracao.size() > minDecimais && d.fracao.endsWith('0'))
        d.fracao.chop(1);
    // With minInteiros 0 a zero integer part stays empty, so 0.5 under "#.##" prints ",5".
    QString inteiro = d.inteiro.rightJustified(minInteiros, '0');
    if (milhar)
        inteiro = AgrupaMilhar(inteiro);
    return (negativo ? "-" : "") + inteiro + (d.fracao.isEmpty() ? "" : "," + d.fracao);
}

// "%[-][largura][.precisao](d|f|n)"
QString FormataPrintf(double valor, const QString& mascara) {
    // The groups are the left-align flag, the width, the precision and the type letter; the
    // letter's case is ignored.
    static const QRegularExpression formato(R"(^%(-?)(\d*)(?:\.(\d+))?([dfnDFN])$)");
    const auto m = formato.match(mascara);
    if (!m.hasMatch())
        throw Erro(QString("Máscara de número inválida: \"%1\".").arg(mascara));
    const QChar tipo = m.captured(4).at(0).toLower();
    const bool temPrecisao = !m.captured(3).isEmpty();
    const int precisao = m.captured(3).toInt();
    QString texto;
    if (tipo == 'd')
        texto = Monta(valor, temPrecisao ? precisao : 1, 0, 0, false);
    else
        texto = Monta(valor, 1, temPrecisao ? precisao : 2, temPrecisao ? precisao : 2, tipo == 'n');
    const int largura = m.captured(2).toInt();
    // The width pads with spaces, right-aligned unless "-" is given; a longer text is not cut.
    return m.captured(1).isEmpty() ? texto.rightJustified(largura, ' ') : texto.leftJustified(largura, ' ');
}

QString FormataFigura(double valor, const QString& mascara) {
    // The number's core spans from the first to the last of these characters, and the text around
    // it, such as "R$ ", is kept as prefix and suffix.
    static const QRegularExpression marcas("[#0,.]");
    const int inicio = mascara.indexOf(marcas);
    if (inicio < 0)
        throw Erro(QString("Máscara de número inválida: \"%1\".").arg(mascara));
    const int fim = mascara.lastIndexOf(marcas);
    const QString nucleo = mascara.mid(inicio, fim - inicio + 1);
    const int ponto = nucleo.indexOf('.');
    const QString parteInteira = ponto < 0 ? nucleo : nucleo.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : nucleo.mid(ponto + 1);
    // Zeros before the point set the minimum integer digits, zeros after it the fixed decimals,
    // "#" after it the optional ones, and a comma before it turns on grouping.
    const int minDecimais = parteDecimal.count('0');
    const QString numero = Monta(valor, parteInteira.count('0'), minDecimais,
                                 minDecimais + parteDecimal.count('#'), parteInteira.contains(','));
    const bool negativo = numero.startsWith('-');
    // The minus goes ahead of the prefix: "R$ #,##0.00" with -1234.5 gives "-R$ 1.234,50".
    return (negativo ? "-" : "") + mascara.left(inicio) + numero.mid(negativo ? 1 : 0) + mascara.mid(fim + 1);
}

bool Numerico(const QVariant& valor) {
    // Types not listed here, such as bool and strings, go through the text path in FormataValor.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString FormataNumero(double valor, const QString& mascara) {
    // NaN and infinities print as empty text.
    if (!std::isfinite(valor))
        return {};
    if (mascara.startsWith('%'))
        return FormataPrintf(valor, mascara);
    return FormataFigura(valor, mascara);
}

QString FormataValor(const QVariant& valor, const QString& mascara) {
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString("dd/MM/yyyy");
    case QMetaType::QTime:
        return valor.toTime().toString("hh:mm:ss");
    case QMetaType::QDateTime:
        return valor.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
    default:
        break;
    }
    if (!Numerico(valor)) {
        // Decimal columns read with high precision arrive as text ("12.5000").
        bool numero = false;
        // The C locale takes a point as the decimal separator, so "12.5000" parses; text that
        // fails to parse is printed unchanged.
        const double convertido = QLocale::c().toDouble(valor.toString().trimmed(), &numero);
        // Without a mask, numeric text is printed exactly as it came.
        return numero && !mascara.isEmpty() ? FormataNumero(convertido, mascara) : valor.toString();
    }
    if (!mascara.isEmpty())
        return FormataNumero(valor.toDouble(), mascara);
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return QString::number(valor.toDouble(), 'g', 15).replace('.', ',');
    return valor.toString();
}

} // namespace Relatorio
