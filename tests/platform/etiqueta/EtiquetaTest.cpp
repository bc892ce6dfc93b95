/*
 * Tests GTIN check digits and the decoder for variable-weight scale labels. DecodificadorEtiqueta
 * gets a 13-position mask through setCodificacao, which throws ErroCodificacao on a bad mask.
 * Decodificar then matches a label against that mask, and the code, weight and total stay readable
 * until the next decode or ZerarDados. A refused label clears whatever an earlier good label left
 * behind.
 */
#include "etiqueta/DecodificadorEtiqueta.h"
#include "etiqueta/Gtin.h"

#include <gtest/gtest.h>

// GS1 weighting, 3 and 1 alternating from the rightmost body digit. For 789100031550 the products
// are 0+5+15+1+9+0+0+0+3+9+24+7 = 73, so the digit is 10 - 3 = 7. An empty body, or one with a
// letter O, gives -1.
TEST(Gtin, DigitoVerificadorEmQualquerTamanho) {
    const std::pair<QString, int> casos[] = {
        {"789100031550", 7},  {"201008502504", 9},  {"9638507", 4},
        {"03600029145", 2},   {"1789100031550", 4}, {"", -1},
        {"78910003155O", -1},
    };
    for (const auto& [corpo, digito] : casos)
        EXPECT_EQ(DigitoVerificadorGtin(corpo), digito) << corpo.toStdString();
}

// Complete codes of 8, 12, 13 and 14 digits pass when the last digit matches, including codes
// padded with leading zeros; a letter or an inner space fails.
TEST(Gtin, CodigoCompletoValido) {
    const std::pair<QString, bool> casos[] = {
        {"7891000315507", true},  {"7891000315508", false},  {"96385074", true},      {"036000291452", true},
        {"17891000315504", true}, {"0036000291452", true},   {"123", false},          {"", false},
        {"78910003155O7", false}, {"789100031550 7", false}, {"2010085025049", true},
    };
    for (const auto& [codigo, valido] : casos)
        EXPECT_EQ(GtinValido(codigo), valido) << codigo.toStdString();
}

// Only 4- or 5-digit fields get a digit; 3 or 6 digits, or a letter, give -1.
TEST(Gtin, DigitoDoPrecoOuPeso) {
    const std::pair<QString, int> casos[] = {
        {"2875", 9}, {"14685", 6}, {"01599", 2},   {"1250", 3},
        {"0000", 0}, {"125", -1},  {"123456", -1}, {"12a4", -1},
    };
    for (const auto& [campo, digito] : casos)
        EXPECT_EQ(DigitoVerificadorPrecoPeso(campo), digito) << campo.toStdString();
}

// Mask letters: C code, P weight with three decimals, T total with two, V inner check digit, X
// ignored, D the final EAN digit, and digits must match literally. With 2CCCCCCPPPPPD, label
// 2010085025049 yields code 010085 and weight 02504, which is 2.504.
TEST(DecodificadorEtiqueta, LayoutsDasBalancas) {
    struct Caso {
        QString codificacao, etiqueta, codigo;
        double peso, total;
    } casos[] = {
        {"2CCCCCCPPPPPD", "2010085025049", "10085", 2.504, 0},
        {"2CCCCCCTTTTTD", "2000001007600", "1", 0, 7.60},
        {"2CCCCTTTTTTTD", "2014900002840", "149", 0, 2.84},
        {"2CCCC0TTTTTTD", "2014900002840", "149", 0, 2.84},
        {"2CCCC0PPPPPPD", "2012300012506", "123", 1.250, 0},
        {"20CCCCCPPPPPD", "2000002001027", "2", 0.102, 0},
        {"2CCCCCTTTTTTD", "2001230015992", "123", 0, 15.99},
        {"2CCCCCVTTTTTD", "2001232015990", "123", 0, 15.99},
        {"2cccccc v pppp d", "2 000123 3 1250 7", "123", 1.250, 0},
        {"2CCCCCXXXXXXD", "2001239876549", "123", 0, 0},
        {"2CCCCCCPPPPPD", "2000001000007", "1", 0, 0},
    };
    DecodificadorEtiqueta decodificador;
    // The lowercase spaced mask and label decode the same as the compact forms, and an all-zero
    // value field still decodes, to weight 0.
    for (const Caso& c : casos) {
        decodificador.setCodificacao(c.codificacao);
        ASSERT_EQ(decodificador.Decodificar(c.etiqueta), SituacaoEtiqueta::Decodificada)
            << c.etiqueta.toStdString();
        EXPECT_EQ(decodificador.CodigoSemZeros(), c.codigo) << c.etiqueta.toStdString();
        EXPECT_DOUBLE_EQ(decodificador.Peso(), c.peso) << c.etiqueta.toStdString();
        EXPECT_DOUBLE_EQ(decodificador.Total(), c.total) << c.etiqueta.toStdString();
    }
    // TipoValor follows the mask alone: Peso for P, Total for T, Nenhum when the value positions
    // are X.
    const std::pair<QString, TipoValorEtiqueta> tipos[] = {{"2CCCCCCPPPPPD", TipoValorEtiqueta::Peso},
                                                           {"2CCCCCCTTTTTD", TipoValorEtiqueta::Total},
                                                           {"2CCCCCXXXXXXD", TipoValorEtiqueta::Nenhum}};
    for (const auto& [mascara, tipo] : tipos) {
        decodificador.setCodificacao(mascara);
        EXPECT_EQ(decodificador.TipoValor(), tipo) << mascara.toStdString();
    }
    decodificador.setCodificacao("2CCCCCCPPPPPD");
    decodificador.Decodificar("2010085025049");
    // Codigo keeps the leading zeros that CodigoSemZeros drops.
    EXPECT_EQ(decodificador.Codigo(), "010085");
    decodificador.ZerarDados();
    EXPECT_EQ(decodificador.Codigo(), "");
    EXPECT_DOUBLE_EQ(decodificador.Peso(), 0);
}

// Before any mask is set, Decodificar answers SemCodificacao. Each case first decodes a good label
// so data is present, then the refused label must leave an empty code and zero values. A wrong EAN
// digit or a wrong inner V gives DigitoInvalido; a differing fixed digit, the wrong length, a
// letter or an empty label gives NaoEhEtiqueta.
TEST(DecodificadorEtiqueta, EtiquetasRecusadasNaoDeixamDados) {
    struct Caso {
        QString codificacao, etiqueta;
        SituacaoEtiqueta situacao;
    } casos[] = {
        {"2CCCCCCPPPPPD", "2010085025048", SituacaoEtiqueta::DigitoInvalido},
        {"2CCCCCVTTTTTD", "2001233015999", SituacaoEtiqueta::DigitoInvalido}, // inner V wrong, EAN right
        {"2CCCCCCVPPPPD", "2000123412504", SituacaoEtiqueta::DigitoInvalido},
        {"2CCCCCCPPPPPD", "7891000315507", SituacaoEtiqueta::NaoEhEtiqueta}, // fixed 2 differs
        {"20CCCCCPPPPPD", "2100002001024", SituacaoEtiqueta::NaoEhEtiqueta},
        {"2CCCCCCPPPPPD", "201008502504", SituacaoEtiqueta::NaoEhEtiqueta},
        {"2CCCCCCPPPPPD", "20100850250491", SituacaoEtiqueta::NaoEhEtiqueta},
        {"2CCCCCCPPPPPD", "20100850250A9", SituacaoEtiqueta::NaoEhEtiqueta},
        {"2CCCCCCPPPPPD", "", SituacaoEtiqueta::NaoEhEtiqueta},
    };
    DecodificadorEtiqueta decodificador;
    EXPECT_EQ(decodificador.Decodificar("2010085025049"), SituacaoEtiqueta::SemCodificacao);
    for (const Caso& c : casos) {
        decodificador.setCodificacao("2CCCCCCPPPPPD");
        decodificador.Decodificar("2010085025049"); // leaves data from a good label
        decodificador.setCodificacao(c.codificacao);
        EXPECT_EQ(decodificador.Decodificar(c.etiqueta), c.situacao) << c.etiqueta.toStdString();
        EXPECT_EQ(decodificador.Codigo(), "") << c.etiqueta.toStdString();
        EXPECT_DOUBLE_EQ(decodificador.Peso(), 0);
        EXPECT_DOUBLE_EQ(decodificador.Total(), 0);
    }
}

TEST(DecodificadorEtiqueta, CodificacoesInvalidas) {
    const QString invalidas[] = {
        "",               // none
        "2CCCCCCPPPPD",   // 12 characters
        "2CCCCCCPPPPPPD", // 14
        "2CCCCCCPPPPPZ",  // unknown letter
        "2CCCCCCPPPPP9",  // no D
        "2CCCCDCPPPPPD",  // D before the end
        "2XXXXXXPPPPPD",  // no code
        "2CCCCCPPPTTTD",  // weight and total
        "2CCC0CCPPPPPD",  // code split
        "2CCCCCPP0PPPD",  // weight split
        "2CCCCVVPPPPPD",  // two V
        "2CCCVPPPPPPPD",  // V with a 7-digit field
    };
    DecodificadorEtiqueta decodificador;
    // Every bad mask is both reported by ValidaCodificacao as a non-empty message and refused by
    // setCodificacao; the good mask gives an empty message and appears in AjudaCodificacao.
    for (const QString& m : invalidas) {
        EXPECT_FALSE(DecodificadorEtiqueta::ValidaCodificacao(m).isEmpty()) << m.toStdString();
        EXPECT_THROW(decodificador.setCodificacao(m), ErroCodificacao) << m.toStdString();
    }
    EXPECT_TRUE(DecodificadorEtiqueta::ValidaCodificacao("2CCCCCCPPPPPD").isEmpty());
    EXPECT_TRUE(DecodificadorEtiqueta::AjudaCodificacao.contains("2CCCCCCPPPPPD"));
}
