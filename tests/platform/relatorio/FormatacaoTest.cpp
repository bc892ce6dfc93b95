/*
 * Table-driven tests of report formatting and expression parsing. FormataNumero is checked with
 * picture masks (#, 0, grouping commas, literal prefixes) and printf-like %n, %f and %d, always
 * giving Brazilian notation with dot thousands and comma decimals. Further tests check that
 * FormataValor picks a format from the QVariant type, that bad masks throw Erro, and how
 * Expressao::AnalisaTexto splits text into literal and bracketed parts.
 */
#include "relatorio/Formatacao.h"
#include "relatorio/Expressao.h"
#include "relatorio/Layout.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Relatorio;

TEST(FormatacaoRelatorio, NumerosComSeparadoresBrasileiros) {
    struct Caso {
        double valor;
        const char* mascara;
        const char* esperado;
    };
    // The rounding cases show half-up rounding on the decimal value even when the binary double
    // lies just below, as with 2.675 giving 2,68. They also show that 999.995 carries into a new
    // thousands group, that -0.001 loses its minus sign once it rounds to zero, and that a
    // negative sign goes in front of a literal prefix such as R$. With %n a positive width pads on
    // the left, "-" pads on the right, and %d rounds 7.5 to 8.
    const Caso casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {0.005, "#,##0.00", "0,01"},
        {2.675, "0.00", "2,68"}, // 2.67499999... in binary
        {1.005, "0.00", "1,01"},
        {999.995, ",0.00", "1.000,00"},
        {-0.001, "0.00", "0,00"},
        {1.5, "##0.000", "1,500"},
        {12345.6789, "#,###0.000", "12.345,679"},
        {1.5, "0.##", "1,5"},
        {0.5, "#.##", ",5"},
        {10, "R$ #,##0.00", "R$ 10,00"},
        {-10, "R$ #,##0.00", "-R$ 10,00"},
        {1234567.891, "%2.2n", "1.234.567,89"},
        {12.3, "%8.2n", "   12,30"},
        {12.3, "%-8.2n", "12,30   "},
        {1234.25, "%.1f", "1234,3"},
        {7.5, "%d", "8"},
        {7, "%.3d", "007"},
        {1e15, "#,##0", "1.000.000.000.000.000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataNumero(c.valor, c.mascara), c.esperado) << c.valor << " " << c.mascara;
}

TEST(FormatacaoRelatorio, ValoresPorTipo) {
    EXPECT_EQ(FormataValor(QDate(2026, 3, 5), {}), "05/03/2026");
    EXPECT_EQ(FormataValor(QTime(7, 8, 9), {}), "07:08:09");
    EXPECT_EQ(FormataValor(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)), {}), "05/03/2026 07:08:09");
    EXPECT_EQ(FormataValor(12.5, {}), "12,5");
    // Without a mask, 0.1 + 0.2 prints as 0,3 rather than showing the binary error.
    EXPECT_EQ(FormataValor(0.1 + 0.2, {}), "0,3");
    EXPECT_EQ(FormataValor(qlonglong(1234567), "#,##0"), "1.234.567");
    // Text that parses as a number is formatted when a mask is given, text is returned unchanged
    // when there is no mask, and non-numeric text is left as it is even with a mask.
    EXPECT_EQ(FormataValor(QString("1234.5000"), "#,##0.00"), "1.234,50"); // a decimal read as text
    EXPECT_EQ(FormataValor(QString("1234.5000"), {}), "1234.5000");
    EXPECT_EQ(FormataValor(QString("MESA 12"), "#,##0.00"), "MESA 12");
    EXPECT_EQ(FormataValor(QVariant(), "#,##0.00"), "");
    // A typed null, as a SQL NULL reads, prints as empty, the same as an invalid QVariant.
    EXPECT_EQ(FormataValor(QVariant(QMetaType::fromType<double>()), "#,##0.00"), ""); // SQL NULL
}

TEST(FormatacaoRelatorio, MascaraInvalidaEhRecusada) {
    for (const char* mascara : {"%x", "abc", "%2.2"})
        EXPECT_THROW(FormataNumero(1, mascara), Erro) << mascara;
}

TEST(ExpressaoRelatorio, TextoEmPartes) {
    using T = Expressao::Tipo;
    struct Caso {
        const char* texto;
        QList<std::pair<T, QString>> partes;
    };
    // A bare name gives Nome, the quoted forms <frxDBQv."X"> and frxQv."X" give Campo, and SUM of
    // a field gives Soma of that field. An unclosed bracket stays literal text.
    const Caso casos[] = {
        {"[CAMPO]", {{T::Nome, "CAMPO"}}},
        {"[<frxDBQv.\"DIF\">]", {{T::Campo, "DIF"}}},
        {"[frxQv.\"DATA FECH\"]", {{T::Campo, "DATA FECH"}}},
        {"[SUM(<frxDBQv.\"DIF\">, MasterData1)]", {{T::Soma, "DIF"}}},
        {"Página [Pagina#] de [TotalPaginas#]",
         {{T::Literal, "Página "},
          {T::Pagina, "Pagina#"},
          {T::Literal, " de "},
          {T::TotalPaginas, "TotalPaginas#"}}},
        {"sem expressões", {{T::Literal, "sem expressões"}}},
        {"[ABERTO", {{T::Literal, "[ABERTO"}}},
        {"Nº [CFE] - [DATA]",
         {{T::Literal, "Nº "}, {T::Nome, "CFE"}, {T::Literal, " - "}, {T::Nome, "DATA"}}},
    };
    for (const auto& c : casos) {
        QList<std::pair<T, QString>> obtido;
        for (const auto& x : Expressao::AnalisaTexto(c.texto))
            obtido.append({x.tipo, x.valor});
        EXPECT_EQ(obtido, c.partes) << c.texto;
    }
}
