/*
 * Tests the number and date formatting helpers with Brazilian conventions: comma as the decimal
 * separator and dot for thousands. It covers mask-based and percent-style FormatFloat, exact
 * formatting of Currency, 15-digit FloatToStr, decimal truncation and rounding, parsing of
 * Brazilian number text, the quantity and value formatters driven by configuration, and date masks
 * with Portuguese day and month names.
 */
#include "Util/Biblioteca.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// One row of a mask table, shared by the FormatFloat and FloatToStr tests. For FloatToStr the mask
// is left empty.
struct CasoMascara {
    const char* mascara;
    double valor;
    const char* esperado;
};

TEST(FormatFloat, MascarasUsadasNasTelas) {
    const CasoMascara casos[] = {
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 0.29, "0,29"},
        {"#,##0.00", 2.995, "3,00"},
        {"#,##0.00", 1.005, "1,01"},
        {"#,##0.00", 0.285, "0,29"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", -0.001, "0,00"},
        {"#,##0.00", -0.005, "-0,01"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", 1234567890.12, "1.234.567.890,12"},
        {"#,##0.00", 123456789012345.0, "123.456.789.012.345,00"},
        {"0.00", 1234.5, "1234,50"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"#0.00", 0.5, "0,50"},
        {"##0.000", 1.5, "1,500"},
        {"##0.000", 12345.6789, "12345,679"},
        {",0.00", 1234567.891, "1.234.567,89"},
        {"##,#0.00", 1234.5, "1.234,50"},
        {"#,###0.000", 1234.5, "1.234,500"},
        {"#,###,0.000", 1234.5, "1.234,500"},
        {"#,####0.0000", 1234.56789, "1.234,5679"},
        {"#,###,###,##0.00", 9876543.21, "9.876.543,21"},
        {"###,###,##0", 1536.4, "1.536"},
        {"###,###,##0.00", 0.1 + 0.2, "0,30"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"00", 7, "07"},
        {"000", 5, "005"},
        {"000000", 123, "000123"},
        {"0000000000", 42, "0000000042"},
        {"0.", 3.7, "4"},
        {"0.000000", -23.5, "-23,500000"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ",5"},
        {"R$ #,##0.00", 10, "R$ 10,00"},
        {"\"Total: \"0.00", 3, "Total: 3,00"},
        {"0.00;(0.00)", -5, "(5,00)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 0.001, "zero"},
        {"0.00;;zero", -2, "-2,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatFloat(c.mascara, c.valor), QString::fromUtf8(c.esperado))
            << c.mascara << " com " << c.valor;
}

// A mask starting with '%' is read as a format specification. 'n' adds thousands grouping, the
// width pads on the left ('-' pads on the right), and a width narrower than the text never
// truncates. With 'd', the precision pads with zeros. 'f' keeps the comma decimal but does not
// group.
TEST(FormatFloat, EspecificacoesDeFormat) {
    const CasoMascara casos[] = {
        {"%18.2n", 1234.5, "          1.234,50"},
        {"%18.2n", 0, "              0,00"},
        {"%18.2n", -98765.432, "        -98.765,43"},
        {"%2.2n", 1234567.5, "1.234.567,50"},
        {"%.1n KB", 1536.0 / 1024, "1,5 KB"},
        {"%.1n MB", 1023.96, "1.024,0 MB"},
        {"%.2d", 5, "05"},
        {"%.2d", 123, "123"},
        {"%d bytes", 512, "512 bytes"},
        {"%5d", -42, "  -42"},
        {"%.2f", 1234.567, "1234,57"},
        {"%-6.1f|", 2.25, "2,3   |"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatFloat(c.mascara, c.valor), QString::fromUtf8(c.esperado))
            << c.mascara << " com " << c.valor;
}

// The Currency overload formats the exact 64-bit unit count rather than a double. The int64
// maximum, 922337203685477.5807, therefore keeps every integer digit, and .5807 rounds to ",58".
// Currency(0.125) holds 1250 units, which rounds half away from zero to "0,13".
TEST(FormatFloat, CurrencyUsaOValorExato) {
    EXPECT_EQ(FormatFloat("#,##0.00", Currency::DeUnidades(9223372036854775807LL)), "922.337.203.685.477,58");
    EXPECT_EQ(FormatFloat("#,##0.0000", Currency::DeUnidades(-12345678901234567LL)),
              "-1.234.567.890.123,4567");
    EXPECT_EQ(FormatFloat("0.00", Currency::DeUnidades(std::numeric_limits<std::int64_t>::min())),
              "-922337203685477,58");
    EXPECT_EQ(FormatFloat("0.00", Currency(0.125)), "0,13");
}

// FloatToStr keeps 15 significant digits, so 0.1 + 0.2 prints as "0,3" and 1/3 as fifteen threes.
// It switches to exponent form when 15 digits cannot hold the integer part (1e15 needs sixteen) or
// when the value is below 0.0001. An empty mask in FormatFloat gives the same output.
TEST(FloatToStr, QuinzeDigitosSignificativos) {
    const CasoMascara casos[] = {
        {"", 0, "0"},
        {"", 0.29, "0,29"},
        {"", 0.1 + 0.2, "0,3"},
        {"", 2.995, "2,995"},
        {"", -1234.5, "-1234,5"},
        {"", 1.0 / 3, "0,333333333333333"},
        {"", 123456789012345.0, "123456789012345"},
        {"", 1e15, "1E15"},
        {"", 0.0001, "0,0001"},
        {"", 0.00001, "1E-5"},
        {"", 1.5e20, "1,5E20"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FloatToStr(c.valor), QString::fromUtf8(c.esperado)) << c.valor;
    EXPECT_EQ(FormatFloat("", 2.5), "2,5");
}

// Truncation cuts the decimal text of the value instead of scaling and flooring. It moves toward
// zero for negatives (-1.239 gives -1.23, -0.001 gives 0), and values already beyond the decimal
// range, such as 1e20, are returned unchanged.
TEST(TruncaDecimais, CortaPeloTextoDecimal) {
    struct Caso {
        int casas;
        double valor;
        double esperado;
    };
    const Caso casos[] = {
        {2, 0.29, 0.29},     // 0.29 * 100 is 28.999...
        {2, 1.15, 1.15},     // 1.15 * 100 is 114.999...
        {2, 0.29 * 3, 0.87}, // 0.8699999999999999 reads 0.87
        {2, 2.995, 2.99},
        {2, 1234.5678, 1234.56},
        {2, -1.239, -1.23},
        {2, -0.001, 0},
        {3, 10.0 / 3, 3.333},
        {4, 4.56789, 4.5678},
        {0, 9.99, 9},
        {2, 0, 0},
        {2, 123456789012.345, 123456789012.34},
        {2, 1e20, 1e20},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TruncaDecimais(c.casas, c.valor), c.esperado) << c.casas << " casas de " << c.valor;
}

// Units past the requested decimals are dropped toward zero. 12999 units (1.2999) become 12900
// with two decimals and 12990 with three, and four decimals is already the full precision, so
// nothing changes.
TEST(ArredondaDecimais, CortaAMoeda) {
    EXPECT_EQ(ArredondaDecimais(2, Currency::DeUnidades(12999)), Currency::DeUnidades(12900));
    EXPECT_EQ(ArredondaDecimais(3, Currency::DeUnidades(12999)), Currency::DeUnidades(12990));
    EXPECT_EQ(ArredondaDecimais(4, Currency::DeUnidades(12999)), Currency::DeUnidades(12999));
    EXPECT_EQ(ArredondaDecimais(2, Currency::DeUnidades(-12999)), Currency::DeUnidades(-12900));
    EXPECT_EQ(ArredondaDecimais(2, Currency(0.29)), Currency(0.29));
}

// Converting a double rounds to the nearest unit, with exact halves going to the even unit. So
// 0.00005 becomes 0, 0.00015 and 0.00025 both become 2, and 0.00035 becomes 4. Values past the
// int64 range saturate at its maximum or minimum instead of wrapping, so 1e15 (1e19 units) clamps
// to the maximum.
TEST(Currency, ArredondaMetadeParaPar) {
    const struct {
        double valor;
        std::int64_t unidades;
    } casos[] = {
        {0.00005, 0},
        {0.00015, 2},
        {0.00025, 2},
        {0.00035, 4},
        {-0.00015, -2},
        {0.000151, 2},
        {2.99995, 30000},
        {0.29, 2900},
        {-2.995, -29950},
        {0.1 + 0.2, 3000},
        {123456789.12345, 1234567891234},
        {922337203685477.0, 9223372036854770000},
        {-922337203685477.0, -9223372036854770000},
        {922337203685477.5, std::numeric_limits<std::int64_t>::max()},
        {-922337203685477.5, std::numeric_limits<std::int64_t>::min()},
        {1e15, std::numeric_limits<std::int64_t>::max()},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Currency(c.valor).Unidades(), c.unidades) << c.valor;
}

// Surrounding spaces are trimmed and a missing integer part is allowed. Dot separators must split
// groups of exactly three digits before the comma, so "1.2345" and "1.23,4" are rejected along
// with empty or non-numeric text.
TEST(LeNumero, TextoBrasileiro) {
    EXPECT_EQ(LeNumero("1.234,56"), 1234.56);
    EXPECT_EQ(LeNumero(" -0,5 "), -0.5);
    EXPECT_EQ(LeNumero("12"), 12);
    EXPECT_EQ(LeNumero(",25"), 0.25);
    for (const char* ruim : {"", "abc", "1,2,3", "1.23,4", "12a", "-", ",", "1.2345"})
        EXPECT_THROW(LeNumero(ruim), ErroConversao) << ruim;
    // The error text quotes the rejected input exactly as given.
    try {
        LeNumero("12x");
    } catch (const ErroConversao& e) {
        EXPECT_STREQ(e.what(), "'12x' não é um valor numérico válido.");
    }
}

// "L" writes a comma decimal and "G" a dot decimal, and neither writes thousands separators. The
// input is parsed as Brazilian text, so "1.234,5" reads as 1234.5, empty text reads as zero, and
// unparsable text throws ErroConversao. The value formatter follows the same separator rules.
TEST(FormataQuantidade, ExibeEGrava) {
    EXPECT_EQ(FormataQuantidade("L", "1234,5", 3), "1234,500");
    EXPECT_EQ(FormataQuantidade("L", "1.234,5", 2), "1234,50");
    EXPECT_EQ(FormataQuantidade("L", "0,12345", 4), "0,1235");
    EXPECT_EQ(FormataQuantidade("L", "", 2), "0,00");
    EXPECT_EQ(FormataQuantidade("L", "1234567,5"), "1234567,500"); // no context: 3 decimals
    EXPECT_EQ(FormataQuantidade("G", "1.234,500"), "1234.500");
    EXPECT_EQ(FormataQuantidade("G", ""), "0.00");
    EXPECT_EQ(FormataValor("L", "2,5"), "2,500");
    EXPECT_EQ(FormataValor("G", "12.345,678"), "12345.678");
    EXPECT_THROW(FormataQuantidade("L", "dez", 3), ErroConversao);
}

// The configuration holds separate decimal counts for quantities ('Q') and values ('V'), starting
// at three. The counts are process-wide, and out-of-range counts such as -1 or 99 fall back to
// three, which is the state this test leaves behind.
TEST(FormataDecimais, SegueAConfiguracao) {
    EXPECT_EQ(FormataDecimais('V', 2.5), "2,500");
    DefineDecimaisConfiguracao(2, 4);
    EXPECT_EQ(FormataDecimais('Q', 2.005), "2,01");
    EXPECT_EQ(FormataDecimais('V', 1234.5), "1234,5000");
    DefineDecimaisConfiguracao(-1, 99);
    EXPECT_EQ(FormataDecimais('Q', 1), "1,000");
    EXPECT_EQ(FormataDecimais('V', 1), "1,000");
}

// "mm" right after an hour means minutes, so "hh:mm:ss" prints the time. Elsewhere "mm" means
// month and "n" always means minutes. Letter case does not matter. Double- or single-quoted text
// is copied literally. ddddd, dddddd, c, t and tt expand to the short date, long date, date and
// time, short time and long time. An am/pm marker switches the hour to a 12-hour clock, so 14 h
// prints as "2" followed by "pm".
TEST(FormatDateTime, MascarasUsadas) {
    const QDateTime momento(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    const struct {
        const char* mascara;
        const char* esperado;
    } casos[] = {
        {"dd/mm/yyyy", "05/03/2026"},
        {"dd/mm/yy", "05/03/26"},
        {"yyyy-mm-dd", "2026-03-05"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm:ss", "14:07:09"},
        {"DD/MM HH:NN:SS", "05/03 14:07:09"},
        {"dddd, dd \"de\" mmmm \"de\" yyyy ", "quinta-feira, 05 de março de 2026 "},
        {"dd \"de \" mmmm \"de \" yyyy", "05 de  março de  2026"},
        {"d/m/yyyy h:n:s", "5/3/2026 14:7:9"},
        {"ddd mmm", "qui mar"},
        {"m", "3"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"ddddd", "05/03/2026"},
        {"dddddd", "quinta-feira, 5 de março de 2026"},
        {"c", "05/03/2026 14:07:09"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"h:nn am/pm", "2:07 pm"},
        {"yyyymmdd_hhnnss", "20260305_140709"},
        {"'mm' mm", "mm 03"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatDateTime(c.mascara, momento), QString::fromUtf8(c.esperado)) << c.mascara;
}

// Day names run from segunda-feira to domingo and are checked on seven consecutive dates. "c" on a
// date with no time part prints only the date, and an invalid date formats as an empty string.
TEST(FormatDateTime, NomesDosDiasEMeses) {
    const char* const dias[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                "sexta-feira",   "sábado",      "domingo"};
    for (int i = 0; i < 7; ++i) // 2 March 2026 is a Monday
        EXPECT_EQ(FormatDateTime("dddd", QDate(2026, 3, 2 + i)), QString::fromUtf8(dias[i]));
    EXPECT_EQ(FormatDateTime("mmmm", QDate(2026, 12, 31)), "dezembro");
    EXPECT_EQ(FormatDateTime("c", QDate(2026, 12, 31)), "31/12/2026");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", QDate()), "");
}

} // namespace
