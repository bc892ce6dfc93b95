/*
 * Tests Visualizacao over a three-page document: moving between pages through methods and keys,
 * zoom limits, and saving to PDF. TresPaginas fills a data band with 150 rows whose N runs from 0
 * to 149, which the engine spreads over three pages.
 */
#include "Auxiliares.h"

#include "relatorio/Visualizacao.h"

#include <QTemporaryDir>

using namespace Relatorio;
using namespace Relatorio::Teste;

namespace {

Documento TresPaginas() {
    Layout l;
    l.bandas << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20, {Texto("[N]", 0, 0, 100)});
    QList<QVariantMap> linhas;
    for (int i = 0; i < 150; ++i)
        linhas.append({{"N", i}});
    FonteDadosLista fonte(linhas);
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    return motor.Prepara();
}

} // namespace

// Alterada fires only when the page really changes. PaginaAnterior on the first page and
// ProximaPagina on the last do nothing. PageDown (0→1), UltimaPagina (1→2) and Home (2→0) give the
// 3 counted. Key_A is not handled and returns false.
TEST(VisualizacaoRelatorio, NavegaEntreAsPaginasSemSairDosLimites) {
    Visualizacao v(TresPaginas());
    ASSERT_EQ(v.QuantidadePaginas(), 3);
    int alteracoes = 0;
    QObject::connect(&v, &Visualizacao::Alterada, [&] { ++alteracoes; });
    EXPECT_EQ(v.TextoPagina(), "Página 1 de 3");
    v.PaginaAnterior();
    EXPECT_EQ(v.pagina(), 0);
    EXPECT_EQ(alteracoes, 0);
    EXPECT_TRUE(v.TeclaPressionada(Qt::Key_PageDown));
    EXPECT_EQ(v.TextoPagina(), "Página 2 de 3");
    v.UltimaPagina();
    v.ProximaPagina();
    EXPECT_EQ(v.pagina(), 2);
    EXPECT_TRUE(v.TeclaPressionada(Qt::Key_Home));
    EXPECT_EQ(v.pagina(), 0);
    EXPECT_FALSE(v.TeclaPressionada(Qt::Key_A));
    EXPECT_EQ(alteracoes, 3);
}

// One AumentaZoom multiplies the image width by 1.25. Twenty Minus presses stop at the 0.25 floor,
// and SetZoom(10) is clamped to 4.
TEST(VisualizacaoRelatorio, ZoomMudaAImagemDentroDosLimites) {
    Visualizacao v(TresPaginas());
    const int largura = v.ImagemAtual().width();
    v.AumentaZoom();
    EXPECT_NEAR(v.ImagemAtual().width(), largura * 1.25, 1);
    for (int i = 0; i < 20; ++i)
        v.TeclaPressionada(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(v.zoom(), 0.25);
    v.SetZoom(10);
    EXPECT_DOUBLE_EQ(v.zoom(), 4);
}

// Every page is exported, and the last one holds row 149.
TEST(VisualizacaoRelatorio, SalvaPdf) {
    Visualizacao v(TresPaginas());
    QTemporaryDir pasta;
    v.SalvaPdf(pasta.filePath("r.pdf"));
    const QStringList paginas = TextoDoPdf(pasta.filePath("r.pdf"));
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas[2].contains("149"));
}
