/*
 * Turns numbers into text with a comma before the decimals and a dot between thousands, and reads
 * such text back. A mask is split into positive, negative and zero sections. One section is parsed
 * into placeholder and literal symbols, the value is rounded as a TextoDecimal to that section's
 * decimal places, and AplicaMascara lays the digits into the symbols. Masks starting with "%" take
 * a printf-like path that builds one of these masks. Two global decimal counts, set by
 * DefineDecimaisConfiguracao, feed FormataDecimais.
 */
#include "Util/Biblioteca.h"
#include "Util/TextoDecimal.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// ---- FormatFloat masks

struct Simbolo {
    enum Tipo { Zero, Opcional, Virgula, Literal } tipo;
    QString texto;
};

struct Mascara {
    QList<Simbolo> simbolos;
    bool milhar = false;
    int inteiros = 0;       // digit placeholders before the decimal comma
    int minimoInteiros = 0; // from the first "0" on
    int decimais = 0;
    int minimoDecimais = 0; // up to the last "0"
};

// Splits on ";" outside quotes and keeps the quotes inside each section; the list always holds at
// least one section, which is empty for an empty mask.
QStringList SecoesMascara(const QString& mascara) {
    QStringList secoes{QString()};
    QChar aspa;
    for (const QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == '"' || c == '\'') {
            aspa = c;
        } else if (c == ';') {
            secoes << QString();
            continue;
        }
        secoes.last() += c;
    }
    return secoes;
}

// The first "." marks the decimal point and any later one is a literal; a "," anywhere only turns
// on thousands grouping. Example: "#,##0.0#" gives four integer placeholders with minimoInteiros
// 1, and two decimals with minimoDecimais 1.
Mascara LeMascara(const QString& secao) {
    Mascara m;
    bool depoisVirgula = false;
    int primeiroZero = -1;
    for (int i = 0; i < secao.size(); ++i) {
        const QChar c = secao[i];
        if (c == '"' || c == '\'') {
            const int fim = secao.indexOf(c, i + 1);
            const int ate = fim < 0 ? secao.size() : fim;
            m.simbolos.append(Simbolo{Simbolo::Literal, secao.mid(i + 1, ate - i - 1)});
            i = ate;
        } else if (c == '0' || c == '#') {
            const auto tipo = c == '0' ? Simbolo::Zero : Simbolo::Opcional;
            m.simbolos.append(Simbolo{tipo, {}});
            if (depoisVirgula) {
                ++m.decimais;
                if (tipo == Simbolo::Zero)
                    m.minimoDecimais = m.decimais;
            } else {
                if (tipo == Simbolo::Zero && primeiroZero < 0)
                    primeiroZero = m.inteiros;
                ++m.inteiros;
            }
        } else if (c == '.' && !depoisVirgula) {
            depoisVirgula = true;
            m.simbolos.append(Simbolo{Simbolo::Virgula, {}});
        } else if (c == ',') {
            m.milhar = true;
        } else {
            m.simbolos.append(Simbolo{Simbolo::Literal, QString(c)});
        }
    }
    m.minimoInteiros = primeiroZero < 0 ? 0 : m.inteiros - primeiroZero;
    return m;
}

// posicao counts from the units digit, and a dot follows each digit whose place is a positive
// multiple of three, so 1234567 reads "1.234.567".
QString DigitoInteiro(const QByteArray& inteira, int posicao, bool milhar) {
    QString texto(QChar(inteira[inteira.size() - 1 - posicao]));
    if (milhar && posicao > 0 && posicao % 3 == 0)
        texto += '.';
    return texto;
}

// Example with "#,##0.00" and 1234.5: the first "#" stands for place 3 and writes "1.", the next
// placeholders write "234", the point becomes a comma and the decimals give "50", so the result is
// "1.234,50". Optional decimals lose trailing zeros, and the comma appears only while a decimal
// digit remains.
QString AplicaMascara(const Mascara& m, const TextoDecimal& numero, bool comSinal) {
    QByteArray inteira = numero.ParteInteira();
    if (inteira.size() < m.minimoInteiros)
        inteira = inteira.rightJustified(m.minimoInteiros, '0');
    QByteArray decimal = numero.ParteDecimal(m.decimais);
    while (decimal.size() > m.minimoDecimais && decimal.endsWith('0'))
        decimal.chop(1);

    QString texto = comSinal ? "-" : "";
    int inteiro = 0;
    int casa = 0;
    for (const Simbolo& s : m.simbolos) {
        switch (s.tipo) {
        case Simbolo::Literal:
            texto += s.texto;
            break;
        case Simbolo::Virgula:
            if (!decimal.isEmpty())
                texto += ',';
            break;
        case Simbolo::Zero:
        case Simbolo::Opcional:
            if (casa > 0 || inteiro >= m.inteiros) {
                if (casa < decimal.size())
                    texto += QChar(decimal[casa]);
                ++casa;
                break;
            }
            // The first placeholder also takes the digits the mask has no room for.
            const int posicao = m.inteiros - 1 - inteiro;
            if (inteiro == 0)
                for (int p = inteira.size() - 1; p > posicao; --p)
                    texto += DigitoInteiro(inteira, p, m.milhar);
            if (posicao < inteira.size())
                texto += DigitoInteiro(inteira, posicao, m.milhar);
            ++inteiro;
            break;
        }
    }
    return texto;
}

QString FormataMascara(const QString& mascara, const TextoDecimal& valor) {
    const QStringList secoes = SecoesMascara(mascara);
    const auto secao = [&](int i) {
        return i < secoes.size() && !secoes[i].isEmpty() ? secoes[i] : secoes[0];
    };
    // A negative section prints its own text, so the minus sign is added only when the first
    // section is used. The choice is made before rounding, so -0.001 with two places still takes
    // the negative section unless a zero section exists.
    const bool usaNegativa = valor.Negativo() && secoes.size() > 1 && !secoes[1].isEmpty();
    Mascara m = LeMascara(secao(usaNegativa ? 1 : 0));
    TextoDecimal numero = valor.Arredondado(m.decimais);
    if (numero.Zero() && secoes.size() > 2 && !secoes[2].isEmpty()) {
        m = LeMascara(secoes[2]);
        numero = {};
    }
    // Rounding to zero clears the sign, so the first section never prints "-0,00".
    return AplicaMascara(m, numero, numero.Negativo() && !usaNegativa);
}

// ---- "%" Format specifications for one number

QString FormataDiretivaPercentual(const QString& formato, const TextoDecimal& valor) {
    // Only the first directive is replaced; the text around it stays as written.
    static const QRegularExpression diretiva(R"(%(-?)(\d*)(?:\.(\d+))?([dDfFnN]))");
    const QRegularExpressionMatch achado = diretiva.match(formato);
    if (!achado.hasMatch())
        return formato;
    const bool esquerda = !achado.captured(1).isEmpty();
    const int largura = achado.captured(2).toInt();
    const bool temPrecisao = !achado.captured(3).isEmpty();
    const int precisao = achado.captured(3).toInt();
    const QChar tipo = achado.captured(4).at(0).toLower();

    QString texto;
    // For "d", the precision is a minimum digit count, and padding comes before the sign, so -7
    // with "%.3d" is "-007". Zero, whose integer part is empty, prints "0".
    if (tipo == 'd') {
        const TextoDecimal inteiro = valor.Arredondado(0);
        texto = QString::fromLatin1(inteiro.ParteInteira());
        if (texto.size() < precisao)
            texto = texto.rightJustified(precisao, '0');
        if (texto.isEmpty())
            texto = "0";
        if (inteiro.Negativo())
            texto.prepend('-');
    } else {
        // "f" and "n" default to two places, and "n" adds thousands grouping, so "%10.2n" with
        // 1234.5 gives "  1.234,50".
        const int casas = temPrecisao ? precisao : 2;
        const QString decimais = casas > 0 ? "." + QString(casas, '0') : QString();
        texto = FormataMascara((tipo == 'n' ? "#,##0" : "0") + decimais, valor);
    }
    texto = esquerda ? texto.leftJustified(largura) : texto.rightJustified(largura);
    return formato.left(achado.capturedStart()) + texto + formato.mid(achado.capturedEnd());
}

QString Formata(const QString& mascara, const TextoDecimal& valor) {
    if (mascara.startsWith('%'))
        return FormataDiretivaPercentual(mascara, valor);
    return FormataMascara(mascara, valor);
}

// ---- Configured decimals

int g_decimaisQuantidade = 3;
int g_decimaisValor = 3;

int DecimaisValidos(int decimais) {
    return decimais >= 0 && decimais <= 10 ? decimais : 3;
}

QString MascaraQuantidade(int decimais) {
    switch (decimais) {
    case 2:
        return "#,##0.00";
    case 3:
        return "#,###0.000";
    case 4:
        return "#,####0.0000";
    default:
        // With zero decimals the point has no digit after it, so no comma is printed.
        return "#,##0." + QString(decimais, '0');
    }
}

} // namespace

QString FormatFloat(const QString& mascara, double valor) {
    return mascara.isEmpty() ? FloatToStr(valor) : Formata(mascara, TextoDecimal::De(valor));
}

QString FormatFloat(const QString& mascara, Currency valor) {
    return mascara.isEmpty() ? FloatToStr(valor.ToDouble()) : Formata(mascara, TextoDecimal::De(valor));
}

QString FloatToStr(double valor) {
    if (std::isnan(valor))
        return "NAN";
    if (std::isinf(valor))
        return valor > 0 ? "INF" : "-INF";
    const TextoDecimal numero = TextoDecimal::De(valor);
    // Exponent e means 0.digits × 10^e, so fixed notation covers magnitudes from 0.0001 up to
    // below 10^15. TextoDecimal::De yields at most 15 significant digits, which the thirty
    // optional places never cut.
    if (numero.Zero() || (numero.Expoente() <= 15 && numero.Expoente() >= -3))
        return FormataMascara("0.##############################", numero);
    // Scientific: d,ddddE±x
    QString mantissa = QString::fromLatin1(numero.Digitos());
    // 1.5e20 has digits "15" and exponent 21, giving "1,5E20"; a single digit gets no comma, as in
    // "1E16".
    if (mantissa.size() > 1)
        mantissa.insert(1, ',');
    return (numero.Negativo() ? "-" : "") + mantissa + "E" + QString::number(numero.Expoente() - 1);
}

double LeNumero(const QString& texto) {
    // Accepts thousands grouped in threes with dots, or plain digits, followed by an optional
    // comma part. "1.234,5" becomes 1234.5 and ",5" becomes 0.5, while "1234.5" is refused. The
    // digit check rejects a lone sign or comma.
    static const QRegularExpression numero(R"(^[+-]?(\d{1,3}(\.\d{3})+|\d*)(,\d*)?$)");
    const QString limpo = texto.trimmed();
    const bool temDigito = std::any_of(limpo.begin(), limpo.end(), [](QChar c) { return c.isDigit(); });
    if (!temDigito || !numero.match(limpo).hasMatch())
        throw ErroConversao(("'" + texto + "' não é um valor numérico válido.").toStdString());
    QString ponto = limpo;
    ponto.remove('.').replace(',', '.');
    return ponto.toDouble();
}

double TruncaDecimais(int casas, double valor) {
    if (!std::isfinite(valor))
        return valor;
    return TextoDecimal::De(valor).Cortado(casas).ToDouble();
}

Currency ArredondaDecimais(int casas, Currency valor) {
    if (casas >= 4)
        return valor;
    std::int64_t passo = 1;
    for (int i = std::max(casas, 0); i < 4; ++i)
        passo *= 10;
    return Currency::DeUnidades(valor.Unidades() / passo * passo);
}

void DefineDecimaisConfiguracao(int decimaisQuantidade, int decimaisValor) {
    g_decimaisQuantidade = DecimaisValidos(decimaisQuantidade);
    g_decimaisValor = DecimaisValidos(decimaisValor);
}

int DecimaisQuantidade() {
    return g_decimaisQuantidade;
}
int DecimaisValor() {
    return g_decimaisValor;
}

QString FormataDecimais(QChar tipo, double valor) {
    const int casas = tipo.toUpper() == 'Q' ? g_decimaisQuantidade : g_decimaisValor;
    return FormatFloat("0." + QString(casas, '0'), valor);
}

QString FormataQuantidade(const QString& tipo, const QString& texto, int decimais) {
    if (tipo.compare("G", Qt::CaseInsensitive) == 0) {
        if (texto.trimmed().isEmpty())
            return "0.00";
        return QString(texto).remove('.').replace(',', '.');
    }
    const double valor = texto.trimmed().isEmpty() ? 0.0 : LeNumero(texto);
    // Type "G" above only swaps separators without checking the text. Other types are parsed and
    // then formatted with the grouping dots removed, so "1.234,5" with three decimals gives
    // "1234,500"; bad text throws from LeNumero.
    return FormatFloat(MascaraQuantidade(decimais), valor).remove('.');
}

QString FormataQuantidade(const QString& tipo, const QString& texto) {
    return FormataQuantidade(tipo, texto, Contexto::Existe() ? FDataModuleConexao().DecimaisQtde : 3);
}

QString FormataValor(const QString& tipo, const QString& texto) {
    return FormataQuantidade(tipo, texto, 3);
}
