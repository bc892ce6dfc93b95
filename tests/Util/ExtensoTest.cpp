/*
 * Tests the spelling-out of monetary amounts in Portuguese reais and centavos. It covers singular
 * and plural, the "e" connectors between groups, "de reais" after round millions and larger
 * groups, sign handling, and the extremes of the underlying 64-bit unit count.
 */
#include "Util/Biblioteca.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Currency units are ten-thousandths of a real, so one centavo is 100 units. For example,
// Centavos(1525) gives 152500 units, which is 15.25 reais.
Currency Centavos(std::int64_t centavos) {
    return Currency::DeUnidades(centavos * 100);
}

// The "e" before the last group appears only when that group is below one hundred or a round
// hundred: 110000 centavos is "mil e cem", but 115000 is "mil cento e cinquenta". An amount with
// no units below the million takes "de reais".
TEST(ValorPorExtenso, Reais) {
    const struct {
        std::int64_t centavos;
        const char* esperado;
    } casos[] = {
        {100, "um real"},
        {101, "um real e um centavo"},
        {1, "um centavo"},
        {50, "cinquenta centavos"},
        {99, "noventa e nove centavos"},
        {200, "dois reais"},
        {1525, "quinze reais e vinte e cinco centavos"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {12345, "cento e vinte e três reais e quarenta e cinco centavos"},
        {100000, "mil reais"},
        {100100, "mil e um reais"},
        {110000, "mil e cem reais"},
        {115000, "mil cento e cinquenta reais"},
        {115025, "mil cento e cinquenta reais e vinte e cinco centavos"},
        {120000, "mil e duzentos reais"},
        {120025, "mil e duzentos reais e vinte e cinco centavos"},
        {234500, "dois mil trezentos e quarenta e cinco reais"},
        {1000000, "dez mil reais"},
        {10000000, "cem mil reais"},
        {100000000, "um milhão de reais"},
        {300000000, "três milhões de reais"},
        {150000000, "um milhão e quinhentos mil reais"},
        {100050000, "um milhão e quinhentos reais"},
        {200000050, "dois milhões de reais e cinquenta centavos"},
        {100000000000, "um bilhão de reais"},
        {1700000000000000, "dezessete trilhões de reais"},
        {1919191900, "dezenove milhões e cento e noventa e um mil novecentos e dezenove reais"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorPorExtenso(Centavos(c.centavos)), QString::fromUtf8(c.esperado)) << c.centavos;
}

// Sub-centavo units round to the nearest centavo. 49 units are still zero, 50 units become one
// centavo, and 19950 units (1.995 reais) round up to two reais. The int64 maximum,
// 922337203685477.5807, rounds its last two unit digits away to 58 centavos. The minimum is
// checked only for its sign prefix.
TEST(ValorPorExtenso, ValoresLimite) {
    EXPECT_EQ(ValorPorExtenso(Currency()), "zero reais");
    EXPECT_EQ(ValorPorExtenso(Currency::DeUnidades(49)), "zero reais");
    EXPECT_EQ(ValorPorExtenso(Currency::DeUnidades(50)), "um centavo");
    EXPECT_EQ(ValorPorExtenso(Currency::DeUnidades(19950)), "dois reais");
    EXPECT_EQ(ValorPorExtenso(-Centavos(250)), "menos dois reais e cinquenta centavos");
    EXPECT_EQ(ValorPorExtenso(Currency::DeUnidades(std::numeric_limits<std::int64_t>::max())),
              QString::fromUtf8("novecentos e vinte e dois trilhões e trezentos e trinta e sete bilhões e "
                                "duzentos e três milhões e seiscentos e oitenta e cinco mil quatrocentos e "
                                "setenta e sete reais e cinquenta e oito centavos"));
    EXPECT_TRUE(
        ValorPorExtenso(Currency::DeUnidades(std::numeric_limits<std::int64_t>::min())).startsWith("menos "));
}

} // namespace
