/*
 * Tests the SAT status window, built over a TFStatusOperacional form, with the library setting
 * pointed at sem-sat.so in the test folder. The checks cover the memo's text, the notices recorded
 * by the test environment, the close button's label, and the cancel result that Esc leaves on the
 * form.
 */
#include "AmbienteTeste.h"
#include "fiscal/TFStatusOperacional.h"
#include "gui/fiscal/StatusOperacionalView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class FiscalStatusView : public TesteComDemo {};

// Shown, the window asks the device once; without a device the notice is given and the
// lines are still written.
TEST_F(FiscalStatusView, MostraAsLinhasEFechaComEsc) {
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET BIBLIOTECASAT=?",
                     {ambiente.Pasta() + "sem-sat.so"});
    TFStatusOperacional tela;
    StatusOperacionalView janela(tela);
    EXPECT_EQ(janela.windowTitle(), "SAT - Consulta Status Operacional");
    janela.show();
    // Called twice so that events posted while the first pass runs are also handled before the
    // checks.
    QApplication::processEvents();
    QApplication::processEvents();

    auto* memo = janela.findChild<QPlainTextEdit*>("MemoStatus");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->toPlainText().startsWith("NSERIE.........: "));
    // A split on '\n' also counts an empty last piece when the text ends in a newline.
    EXPECT_EQ(memo->toPlainText().split('\n').size(), 17);
    EXPECT_EQ(ambiente.interacao.janelas.size(), 1u);
    EXPECT_EQ(janela.findChild<QPushButton*>("btnFechar")->text(), "Fechar (ESC)");

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&janela, &esc);
    // The result is read from the form, not the view, so Esc must reach the form through the view.
    EXPECT_EQ(tela.ModalResult(), Tela::mrCancel);
}

} // namespace
