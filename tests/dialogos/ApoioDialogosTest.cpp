/*
 * Checks the dialogs' parsing helpers. LeNumerosDAV turns pipe-separated positive integers into a
 * list, and TextoNumerosDAV joins a list back into that text. CpfCnpjValido accepts only bare
 * documents whose check digits match, including letter-bearing CNPJs in either case.
 */
#include "checkout/dialogos/ApoioDialogos.h"

#include <gtest/gtest.h>

TEST(LeNumerosDAV, AceitaNumerosInteirosSeparadosPorBarra) {
    EXPECT_EQ(LeNumerosDAV("12"), (QList<int>{12}));
    EXPECT_EQ(LeNumerosDAV("12|15|3"), (QList<int>{12, 15, 3}));
    // Spaces around each piece are dropped before conversion, so padded input gives the same list
    // as the bare one.
    EXPECT_EQ(LeNumerosDAV(" 12 | 15 "), (QList<int>{12, 15}));
    EXPECT_EQ(TextoNumerosDAV({12, 15, 3}), "12|15|3");
}

TEST(LeNumerosDAV, RecusaLixoEntreAsBarras) {
    // Any bad piece rejects the whole text and the result tests false: empty pieces, inner spaces,
    // decimals, signs, zero, other separators, numbers too large for int, quotes and non-ASCII
    // text.
    for (const char* texto : {"", " ", "|", "12|", "|12", "12||15", "12|a|15", "12|1 5", "1.5", "1,5", "-3",
                              "0", "12;15", "99999999999", "12|' OR 1=1 --", "\u0661\u0662"})
        EXPECT_FALSE(LeNumerosDAV(QString::fromUtf8(texto))) << texto;
}

TEST(CpfCnpjValido, SemMascaraComOsDigitosVerificadores) {
    const struct {
        const char* documento;
        bool valido;
    } casos[] = {
        {"52998224725", true},
        {"11222333000181", true},
        {"12ABC34501DE35", true},
        {"12abc34501de35", true},
        {"12ABC34501DE36", false},
        {"12ABC34501DE3F", false},
        {"12.ABC.345/01DE-35", false},
        {"12ABC34501DE3", false},
        {"52998224724", false},
        {"529.982.247-25", false},
        {"11.222.333/0001-81", false},
        {"5299822472a", false},
        {" 52998224725", false},
        {"", false},
        {"123", false},
        {"111111111111111", false},
        {"11111111111", false},
    };
    // Each failure message names the document that failed.
    for (const auto& c : casos)
        EXPECT_EQ(CpfCnpjValido(c.documento), c.valido) << c.documento;
}
