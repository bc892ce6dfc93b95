#include "platform/tef/ArquivoTEF.h"
#include "platform/tef/RespostaTEF.h"

#include <gtest/gtest.h>

using namespace tef;

TEST(ArquivoTEF, LeituraTolerante) {
    // LF-only and CR LF lines, empty values with and without the space, quotes around
    // receipt lines, a repeated key (the last wins), Latin-1 accents, unknown fields, noise.
    const QByteArray bytes = "000-000 = CRT\r\n"
                             "001-000 = 73015\n"
                             "029-005 = \r\n"
                             "029-006 =\n"
                             "029-001 = \"REDE - COMPROVANTE\"\r\n"
                             "210-052 = A\r\n"
                             "210-052 = B\r\n"
                             "030-000 = Transa\xe7\xe3o aprovada\r\n"
                             "isto nao e um campo\r\n"
                             "999-999 = 0\r\n";
    const ArquivoTEF a = ArquivoTEF::Le(bytes);
    EXPECT_EQ(a.Valor(0), "CRT");
    EXPECT_EQ(a.Valor(1), "73015");
    EXPECT_TRUE(a.Tem(29, 5));
    EXPECT_EQ(a.Valor(29, 5), "");
    EXPECT_TRUE(a.Tem(29, 6));
    EXPECT_EQ(a.Valor(29, 1), "REDE - COMPROVANTE");
    EXPECT_EQ(a.Valor(210, 52), "B");
    EXPECT_EQ(a.Valor(30), QString::fromUtf8("Transação aprovada"));
    EXPECT_TRUE(a.Completo());
    EXPECT_FALSE(ArquivoTEF::Le("000-000 = CRT\r\n001-000 = 1\r\n").Completo());
}

TEST(ArquivoTEF, EscritaEstrita) {
    ArquivoTEF a;
    a.Define(0, "CRT");
    a.Define(999, 999, "0");
    a.Define(1, "12");
    a.Define(716, QString::fromUtf8("PADARIA SÃO JOÃO\tLTDA"));
    EXPECT_EQ(a.Texto(), QByteArray("000-000 = CRT\r\n001-000 = 12\r\n716-000 = PADARIA SAO JOAO LTDA\r\n"
                                    "999-999 = 0\r\n"));
}

TEST(RespostaTEF, CamposDoCartao) {
    struct Caso {
        QByteArray campos;
        QString debitoCredito;
        bool confirma;
        int viasCliente, viasLoja; // lines of each copy
    };
    const Caso casos[] = {
        // customer and merchant copies, confirmation asked
        {"011-000 = 10\r\n028-000 = 2\r\n029-001 = A\r\n029-002 = B\r\n712-000 = 1\r\n713-001 = C\r\n"
         "714-000 = 1\r\n715-001 = L\r\n729-000 = 2\r\n",
         "C", true, 1, 1},
        // only the full receipt, 729 absent: confirmation required, both copies from 029
        {"011-000 = 22\r\n028-000 = 2\r\n029-001 = A\r\n029-002 = B\r\n", "D", true, 2, 2},
        // already captured, merchant copy only
        {"731-000 = 2\r\n028-000 = 1\r\n029-001 = A\r\n729-000 = 1\r\n737-000 = 2\r\n", "D", false, 0, 1},
        // no receipts, no 729: nothing to confirm, nothing to print; voucher is neither C nor D
        {"011-000 = 60\r\n028-000 = 0\r\n", "", false, 0, 0},
    };
    for (const Caso& c : casos) {
        const RespostaTEF r(
            ArquivoTEF::Le("000-000 = CRT\r\n009-000 = 0\r\n" + c.campos + "999-999 = 0\r\n"));
        SCOPED_TRACE(c.campos.constData());
        EXPECT_EQ(r.DebitoOuCredito(), c.debitoCredito);
        EXPECT_EQ(r.PrecisaConfirmacao(), c.confirma);
        EXPECT_EQ(r.ViaCliente().size(), c.viasCliente);
        EXPECT_EQ(r.ViaEstabelecimento().size(), c.viasLoja);
    }
    const RespostaTEF valor(ArquivoTEF::Le("003-000 = 260,7\r\n022-000 = 03092025\r\n023-000 = 143512\r\n"));
    EXPECT_EQ(valor.ValorTotal(), 26070);
    EXPECT_EQ(valor.DataHora(), "03/09/2025 14:35:12");
}
