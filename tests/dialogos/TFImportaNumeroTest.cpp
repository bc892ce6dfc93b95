/*
 * Tests the integer-input dialog: F12 closes only when the trimmed entry is a whole number, Esc
 * cancels, and Valor reads 0 while the entry is empty.
 */
#include "checkout/dialogos/TFImportaNumero.h"
#include "AmbienteTeste.h"

#include <gtest/gtest.h>

TEST_F(TesteComBanco, ImportaNumeroConfirmaUmInteiroERecusaOResto) {
    TFImportaNumero dialogo;
    dialogo.Caption = "Identifica Vendedor";
    dialogo.LabelEntrada = "Informe o código do vendedor";
    EXPECT_EQ(dialogo.Foco(), "EditEntrada");
    // Letters, a decimal comma and quotes each leave the dialog open with mrNone.
    for (const char* texto : {"12a", "1,5", "' OR 1=1"}) {
        dialogo.DefineEntrada(texto);
        dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
        EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone) << texto;
    }
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um número inteiro.");

    // Surrounding spaces are trimmed before conversion, giving 12.
    dialogo.DefineEntrada(" 12 ");
    dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_EQ(dialogo.Valor(), 12);
}

TEST_F(TesteComBanco, ImportaNumeroEscCancelaECampoVazioValeZero) {
    TFImportaNumero dialogo;
    EXPECT_EQ(dialogo.Valor(), 0);
    dialogo.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrCancel);
}
