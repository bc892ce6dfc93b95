/*
 * Tests the table map and order-entry views against the demo database. The map view is shown over
 * a TFrmMesas model and must render. The order screen for table 30 is driven by filling line edits
 * and pressing Enter, and its result is read from the item grid and the back-office detail table.
 */
#include "AmbienteTeste.h"
#include "config/TParametrosSistema.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/Telas.h"
#include "gui/tables/AdicionaItemView.h"
#include "gui/tables/MapaMesasView.h"
#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmMesas.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

void Digita(QLineEdit& campo, const QString& texto) {
    // The text is set directly and only Enter is sent, so this exercises each field's Enter
    // handling rather than per-key input.
    campo.setFocus();
    campo.setText(texto);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&campo, &enter);
}

} // namespace

TEST_F(TesteComDemo, MapaDeMesasDesenhaAsMesasDaTela) {
    TFrmMesas mapa;
    MapaMesasView janela(mapa);
    janela.show();
    QApplication::processEvents();
    // Stops the test before Procura if the demo has no tables.
    ASSERT_GT(mapa.Mesas.size(), 0);
    EXPECT_EQ(mapa.Procura(3)->figura, TFrmMesas::Figura::Ocupada);
    EXPECT_FALSE(janela.grab().isNull());
    mapa.Temporizador.stop();
}

TEST_F(TesteComDemo, TelaDoPedidoLancaItemPeloCodigo) {
    // COMANDA is switched off before the screen is built, so the screen is set up with it off.
    ParametrosSistema().COMANDA = false;
    TFrmAdicionaItem tela(30);
    tela.FormShow();
    AdicionaItemView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* garcom = janela.findChild<QComboBox*>();
    ASSERT_NE(garcom, nullptr);
    garcom->setCurrentText("JOAO");
    // Going by the checks that follow, "2*201" gives quantity 2 of the product found by code 201.
    Digita(*janela.findChild<QLineEdit*>("editCodigo"), "2*201");
    EXPECT_EQ(janela.findChild<QLineEdit*>("editDescricao")->text(), "X-BURGUER");
    EXPECT_EQ(janela.findChild<QLineEdit*>("EditQuantidade")->text(), "2,000");
    // Entering the suggested price unchanged launches the item. The grid then has one row, and the
    // detail row for table 30 records the waiter picked in the combo.
    Digita(*janela.findChild<QLineEdit*>("EditValor"), janela.findChild<QLineEdit*>("EditValor")->text());
    EXPECT_EQ(janela.findChild<QTableView*>("GradeItens")->model()->rowCount(), 1);
    EXPECT_EQ(
        ambiente.Valor(ambiente.Balcao(), "SELECT ID_VENDEDOR FROM TBCOMANDA_DETALHE WHERE MESA=30").toInt(),
        3);
}
