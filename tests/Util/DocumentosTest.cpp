/*
 * Tests the document and calendar helpers. These cover CPF and CNPJ check-digit validation, the
 * UTC offset for each Brazilian state, and the commemorative-date text for a combined day and
 * month number.
 */
#include "Util/Biblioteca.h"

#include <gtest/gtest.h>

namespace {

// Dots, dashes and surrounding spaces are accepted. Wrong check digits, any length other than 11
// digits, letters, commas, a trailing newline and all-equal digits are all rejected.
TEST(ValidaCPF, DigitosVerificadores) {
    for (const char* valido : {"52998224725", "529.982.247-25", "111.444.777-35", " 111.444.777-35 "})
        EXPECT_TRUE(ValidaCPF(valido)) << valido;
    for (const char* invalido :
         {"52998224724", "529.982.247-52", "", "1", "12", "5299822472", "529982247255", "529.982.247-2A",
          "abcdefghijk", "111.111.111-11", "00000000000", "52998224725\n", "529,982,247-25"})
        EXPECT_FALSE(ValidaCPF(invalido)) << invalido;
}

// Letters are accepted in the first twelve positions in either case. The last two check characters
// must be digits, and accented letters, all-equal characters and wrong lengths are rejected.
TEST(ValidaCNPJ, DigitosVerificadores) {
    for (const char* valido : {"11222333000181", "11.222.333/0001-81", "45.997.418/0001-53", "12ABC34501DE35",
                               "12.ABC.345/01DE-35", "12abc34501de35", "12aBc34501dE35"})
        EXPECT_TRUE(ValidaCNPJ(valido)) << valido;
    for (const char* invalido :
         {"11222333000182", "11.222.333/0001-18", "", "81", "1122233300018", "11.222.333/0001-8X",
          "00000000000000", "11111111111111", "52998224725", "12ABC34501DE36", "12ABC34501DE3F",
          "12ABC34501DE", "12ABC34501DE355", "12ÁBC34501DE35", "AAAAAAAAAAAAAA"})
        EXPECT_FALSE(ValidaCNPJ(invalido)) << invalido;
}

// The state code is case-insensitive ("ms" behaves like "MS"). An empty or unknown code falls back
// to -03:00.
TEST(FusoHorarioUF, Estados) {
    const struct {
        const char* uf;
        const char* fuso;
    } casos[] = {{"AC", "-05:00"}, {"AM", "-04:00"}, {"RO", "-04:00"}, {"RR", "-04:00"}, {"MT", "-04:00"},
                 {"MS", "-04:00"}, {"ms", "-04:00"}, {"PR", "-03:00"}, {"SP", "-03:00"}, {"BA", "-03:00"},
                 {"PA", "-03:00"}, {"", "-03:00"},   {"XX", "-03:00"}};
    for (const auto& c : casos)
        EXPECT_EQ(FusoHorarioUF(c.uf), c.fuso) << c.uf;
}

// diaMes packs day × 100 + month, so 2512 is day 25 of month 12 and 709 is day 7 of month 9. Zero,
// negative or impossible combinations such as 3002 give the generic greeting.
TEST(DataComemorativa, Tabela) {
    const struct {
        int diaMes;
        const char* texto;
    } casos[] = {{101, "Confraternização Universal"},
                 {104, "Dia da Mentira"},
                 {105, "Dia Mundial do Trabalho"},
                 {211, "Dia de Finados"},
                 {2512, "Natal"},
                 {709, "Independência do Brasil"},
                 {3112, "Reveillon"},
                 {0, "Hoje é o Seu Dia, Festeje, Comemore..."},
                 {3002, "Hoje é o Seu Dia, Festeje, Comemore..."},
                 {-5, "Hoje é o Seu Dia, Festeje, Comemore..."}};
    for (const auto& c : casos)
        EXPECT_EQ(DataComemorativa(c.diaMes), QString::fromUtf8(c.texto)) << c.diaMes;
}

} // namespace
