#include "CaixaTeste.h"

#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmMesas.h"

// F11 opens the table map; closing a table there hands its pre-sale to the sale screen.
TEST_F(CaixaTeste, F11FechaMesaECarregaAPreVendaNoCaixa) {
    // the map reads the back office's settings when it opens
    ambiente.Executa(ambiente.Balcao(), "UPDATE TBPARAMETROS SET PERGPDV='NAO', CONSUMACAO=10");
    Responde<TFrmMesas>([](TFrmMesas& mapa) {
        mapa.Constroi(1024, 768);
        mapa.Temporizador.stop();
        mapa.AbreMesa(7);
        return mapa.ModalResult();
    });
    Responde<TFrmAdicionaItem>([](TFrmAdicionaItem& tela) {
        tela.TeclaPressionada(Qt::Key_F5, {});
        return tela.ModalResult();
    });
    caixa->TeclaPressionada(Qt::Key_F11, Qt::NoModifier);

    ASSERT_EQ(caixa->cdsProd.rowCount(), 2);
    EXPECT_EQ(Venda().Npv, "2");
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.SomaItens, 39.60 + 29.90);
    EXPECT_EQ(
        ambiente
            .Valor(ambiente.Balcao(), "SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=7 AND STATUS='A'")
            .toInt(),
        0);
}
