/*
 * Tests the discount and surcharge dialog. F12 parses the typed amount in Brazilian number format
 * and closes only when it parses, Esc cancels, and the operation combo offers seven positions, one
 * of them blank.
 */
#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "AmbienteTeste.h"

#include <gtest/gtest.h>

namespace {

using DescontoAcrescimo = TesteComBanco;

} // namespace

TEST_F(DescontoAcrescimo, ValorQueNaoEhNumeroMantemODialogoAberto) {
    TFDescontoAcrescimo dialogo;
    EXPECT_EQ(dialogo.Foco(), "ComboOperacao");
    // A trailing letter makes the amount unreadable. F12 is still reported as handled, but the
    // dialog stays open, focus moves to the entry and a message is shown.
    dialogo.DefineEntrada("10,5x");
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone);
    EXPECT_EQ(dialogo.Foco(), "EditEntrada");
    EXPECT_FALSE(ambiente.interacao.UltimaMensagem().isEmpty());

    // The dot is the thousands separator and the comma the decimal one, so "1.234,50" becomes
    // 1234.5.
    dialogo.DefineEntrada("1.234,50");
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(dialogo.Valor(), 1234.5);
}

TEST_F(DescontoAcrescimo, EscFechaSemEfeito) {
    TFDescontoAcrescimo dialogo;
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrCancel);
}

TEST_F(DescontoAcrescimo, SeteEscolhasNaOrdemDasPosicoes) {
    TFDescontoAcrescimo dialogo;
    EXPECT_EQ(dialogo.ComboOperacao(), TFDescontoAcrescimo::DescontoDinheiro);
    dialogo.DefineOperacao(7); // out of the list: kept
    EXPECT_EQ(dialogo.ComboOperacao(), TFDescontoAcrescimo::DescontoDinheiro);
    // The blank entry at index 4 keeps each later label at its own position.
    EXPECT_EQ(TFDescontoAcrescimo::Operacoes(),
              (QStringList{"Desconto em Dinheiro", "Desconto Percentual", "Acréscimo em Dinheiro",
                           "Acréscimo Percentual", "", "Cancelar Desconto ou Acréscimo", "Valor Final"}));
}
