/*
 * Drives the TEF dialog views with synthetic key presses and checks both what the widgets show and
 * what reaches the view-models behind them. Each test fills a view-model's fields, wraps it in its
 * view, finds controls by object name, and then asserts on the view-model's ModalResult and answer
 * fields.
 */
#include "gui/payment/MenuTEFView.h"
#include "gui/payment/ObtemCampoView.h"
#include "payment/TFormMenuTEF.h"
#include "payment/TFormObtemCampo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Sends only a KeyPress, straight to the given widget, with no release. The text argument is what
// the control reads as the typed character.
void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
    QKeyEvent pressiona(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressiona);
}

// The box shows what the view-model makes of the keys; its own editing is off.
TEST(DialogosTEFView, CampoDeValorDigitadoNaCaixa) {
    TFormObtemCampo campo;
    campo.Titulo = "VALOR DO SAQUE";
    campo.Tipo = TFormObtemCampo::TipoCampo::Dinheiro;
    campo.TamanhoMaximo = 5;
    campo.BotaoVoltar = false;
    ObtemCampoView janela(campo);
    auto* edit = janela.findChild<QLineEdit*>("Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "R$ 0,00");
    EXPECT_FALSE(janela.findChild<QPushButton*>("BotaoVoltar")->isVisibleTo(&janela));
    // Digits become Qt::Key_0 plus their value and anything else becomes Key_A carrying its own
    // text. The "a" is dropped, so 1, 2, 3, 4 fill from the cents and read as 12,34.
    for (const char* c : {"1", "2", "a", "3", "4"})
        Tecla(edit, QChar(c[0]).isDigit() ? Qt::Key_0 + QChar(c[0]).digitValue() : Qt::Key_A, c);
    EXPECT_EQ(edit->text(), "R$ 12,34");
    // Backspace drops the last digit, so 1234 becomes 123, which is shown as 1,23.
    Tecla(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "R$ 1,23");
    Tecla(edit, Qt::Key_Return);
    EXPECT_EQ(campo.ModalResult(), Tela::mrOk);
    // The answer holds the typed digits, not the formatted text.
    EXPECT_EQ(campo.Resposta, "123");
}

TEST(DialogosTEFView, MenuPeloTeclado) {
    TFormMenuTEF menu;
    menu.Titulo = "Selecione uma opção";
    menu.Opcoes = {"1 - CREDITO", "2 - DEBITO", "3 - VOUCHER"};
    menu.UsaTeclasAtalho = true;
    MenuTEFView janela(menu);
    EXPECT_EQ(janela.windowTitle(), "Selecione uma opção");
    auto* lista = janela.findChild<QListWidget*>("Opcoes");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->count(), 3);
    // With shortcut keys on, the "3" text selects the third row, index 2.
    Tecla(lista, Qt::Key_3, "3");
    EXPECT_EQ(lista->currentRow(), 2);
    // Up moves to row 1, and ItemSelecionado follows the current row at once, before Enter
    // confirms.
    Tecla(lista, Qt::Key_Up);
    EXPECT_EQ(menu.ItemSelecionado, 1);
    Tecla(lista, Qt::Key_Return);
    EXPECT_EQ(menu.ModalResult(), Tela::mrOk);
    EXPECT_EQ(menu.ItemSelecionado, 1);
}

} // namespace
