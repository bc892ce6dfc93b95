#include "Auxiliares.h"

#include <QImage>

namespace {

int PixelsEscuros(const QImage& imagem) {
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            escuros += qGray(imagem.pixel(x, y)) < 128;
    return escuros;
}

int UltimaColunaEscura(const QImage& imagem) {
    for (int x = imagem.width() - 1; x >= 0; --x)
        for (int y = 0; y < imagem.height(); ++y)
            if (qGray(imagem.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

class PreVisualizacao : public ::testing::Test {
protected:
    void SetUp() override { impressora.DefineModelo("ppEscPosEpson"); }
    ImpressoraPos impressora;
};

TEST_F(PreVisualizacao, ImagemMostraNegritoExpandidoEInvertido) {
    const QImage normal = impressora.PreVisualizaImagem("ABCDEF\n");
    EXPECT_EQ(normal.width(), 48 * 12 + 16);
    EXPECT_GT(PixelsEscuros(impressora.PreVisualizaImagem("<n>ABCDEF</n>\n")), PixelsEscuros(normal));
    EXPECT_GE(UltimaColunaEscura(impressora.PreVisualizaImagem("<e>ABCDEF</e>\n")) - 8,
              2 * (UltimaColunaEscura(normal) - 8) - 12);
    EXPECT_GT(PixelsEscuros(impressora.PreVisualizaImagem("<in>ABCDEF</in>\n")), 6 * 12 * 24 / 2);
}

// The QR code is drawn as modules of the configured width, centred when the text is centred.
TEST_F(PreVisualizacao, QrCodeDesenhado) {
    impressora.Config().qrCode.larguraModulo = 4;
    const QImage imagem = impressora.PreVisualizaImagem("<ce><qrcode>https://exemplo/nfce?p=1</qrcode>");
    const QImage vazia = impressora.PreVisualizaImagem("");
    ASSERT_GE(imagem.height() - vazia.height(), 21 * 4);
    // The finder pattern's top-left corner: a dark module at the symbol's origin.
    int x = 0;
    while (x < imagem.width() && qGray(imagem.pixel(x, 8)) >= 128)
        ++x;
    const int lado = imagem.width() - 2 * x;
    EXPECT_EQ(lado % 4, 0);
    EXPECT_GE(lado, 21 * 4);
    EXPECT_LT(qGray(imagem.pixel(x + 1, 8 + 1)), 128);
    EXPECT_GE(qGray(imagem.pixel(x + 4 + 1, 8 + 4 + 1)), 128); // white ring inside the finder
}

// A kitchen ticket as the paper shows it: the text preview and the picture agree on the lines.
TEST_F(PreVisualizacao, TextoEImagemDoMesmoRecibo) {
    const QString recibo = "</fn></ce><n>BAR DO ZE</N>\n</fn></ae></linha_simples>\n<e>1  PIZZA</e>\n"
                           "</corte_total>";
    const QStringList linhas = impressora.PreVisualizaTexto(recibo);
    EXPECT_EQ(linhas,
              QStringList({QString(19, ' ') + "BAR DO ZE", QString(48, '-'), "1  PIZZA", "[Corte total]"}));
    EXPECT_EQ(impressora.PreVisualizaImagem(recibo).height(), 16 + 4 * 24);
}
