#include "AmbienteTeste.h"
#include "checkout/dialogos/TFImportaNumero.h"
#include "checkout/dialogos/TFImportaProduto.h"
#include "checkout/dialogos/TFrmCarregaVendas.h"
#include "checkout/dialogos/TFrmF3Dav.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/Telas.h"
#include "gui/checkout/dialogos/CarregaVendasView.h"
#include "gui/checkout/dialogos/F3DavView.h"
#include "gui/checkout/dialogos/ImportaProdutoView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void Tecla(QWidget& alvo, int tecla, const QString& texto = {}) {
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(&alvo, &aperta);
}

void Digita(QWidget& alvo, const QString& texto) {
    for (QChar c : texto)
        Tecla(alvo, c.unicode(), QString(c));
}

} // namespace

TEST_F(TesteComDemo, JanelaDaPesquisaDeProdutoSegueOViewModel) {
    TFImportaProduto tela;
    tela.FormShow();
    ImportaProdutoView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* localiza = janela.findChild<QLineEdit*>("EditLocaliza");
    auto* grade = janela.findChild<QTableView*>("Grade");
    EXPECT_EQ(janela.focusWidget(), localiza);
    EXPECT_EQ(grade->model()->rowCount(), 33);
    EXPECT_EQ(janela.findChild<QLabel*>("PanelRegistros")->text(), "33 - Produtos Localizados.");

    Digita(*localiza, "ipa");
    EXPECT_EQ(localiza->text(), "IPA");
    janela.findChild<QPushButton*>("btnLocaliza")->click();
    EXPECT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(janela.focusWidget(), grade);
    EXPECT_EQ(janela.findChild<QLabel*>("labelValor")->text(), "24,90");

    Tecla(*grade, Qt::Key_Return); // Enter in the grid presses "Confirmar (F12)"
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.GTIN, "7899912340068");
}

TEST_F(TesteComDemo, JanelaDoLoteMarcaComDuploClique) {
    ambiente.Executa(
        ambiente.Balcao(),
        "INSERT INTO PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO, VALOR, DESCONTO, ACRESCIMO, FPGTO) "
        "VALUES (1001, '2026-03-05', 'P', 10, 0, 0, 1)");
    TFrmCarregaVendas tela;
    tela.FormShow();
    CarregaVendasView janela(tela);
    auto* grade = janela.findChild<QTableView*>("Grade");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    const QModelIndex selecao = grade->model()->index(0, grade->model()->columnCount() - 1);
    EXPECT_EQ(selecao.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    emit grade->doubleClicked(selecao);
    EXPECT_EQ(selecao.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    Tecla(janela, Qt::Key_F12);
    EXPECT_EQ(tela.PreVendasAgrupadas, QList<int>{1001});
}

TEST_F(TesteComBanco, JanelaDaListaDeDavEnterCarregaSoNumeroValido) {
    TFrmF3Dav tela;
    tela.FormShow();
    F3DavView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* numero = janela.findChild<QLineEdit*>("NumeroDAV");
    EXPECT_EQ(janela.focusWidget(), numero);
    Digita(*numero, "12|x");
    Tecla(*numero, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(janela.focusWidget(), numero);
    EXPECT_EQ(numero->selectedText(), "12|x"); // ready to be typed over

    auto* cancela = janela.findChild<QPushButton*>("btnCancela");
    cancela->setFocus();
    Tecla(*cancela, Qt::Key_Return); // Enter on Cancela cancels, it does not load
    EXPECT_EQ(tela.ModalResult(), Tela::mrCancel);
    EXPECT_TRUE(tela.DAV.isEmpty());
}

TEST_F(TesteComBanco, DialogoDeNumeroAbrePeloRegistroDeTelas) {
    RegistraTelas();
    InteracaoQt interacao;
    TFImportaNumero tela;
    tela.Caption = "Identifica Vendedor";
    QTimer::singleShot(0, [] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->windowTitle(), "Identifica Vendedor");
        auto* entrada = janela->findChild<QLineEdit*>("EditEntrada");
        Digita(*entrada, "4a2"); // the letter is not taken
        Tecla(*entrada, Qt::Key_Return);
    });
    EXPECT_EQ(interacao.AbreTelaModal(tela), Tela::mrOk);
    EXPECT_EQ(tela.Valor(), 42);
}
