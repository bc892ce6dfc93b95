/*
 * Drives CaixaView, the Qt window over a TFCaixa sale screen, with key and mouse events, then
 * checks both the widgets and the TFCaixa fields behind them. The fixture stores cash session 1 as
 * open, changes product 102's tax columns, loads the session and idles the screen. Each test then
 * builds a window over that same caixa. Scripted screens and answers in ambiente.interacao stand
 * in for the manager login, the daily password and yes/no questions. A last test checks
 * ImagemDoProduto on its own, without a window.
 */
#include "checkout/VendaComum.h" // first: see there

#include "AmbienteTeste.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/TFSenhaDiaria.h"
#include "config/TFDataModule.h"
#include "config/TParametrosSistema.h"
#include "gui/checkout/CaixaView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CaixaViewTeste : public TesteComDemo {
protected:
    void SetUp() override {
        qputenv("PDV_JANELA", "1");
        GetSessao().Camadas = 2;
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
            "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 1, 2, 1, 1, '2026-03-05', "
            "'08:00:00', 'A')");
        // Product 102 is changed here. MostraAVendaNaJanela expects its description drawn in red,
        // while product 123's stays black.
        ambiente.Executa(ambiente.Local(), "UPDATE PRODUTO SET CST = '060', CEST = NULL WHERE GTIN = '102'");
        GetSessao().PopulaObjetosPrincipais();
        GetSessao().StatusCaixa = scAberto;
        caixa.TelaPadrao();
    }

    // Sends only a KeyPress, straight to the widget through sendEvent, so the focus is not
    // consulted. The text argument is what makes a line edit insert the character.
    void Tecla(QWidget& alvo, int tecla, const QString& texto = {}) {
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(&alvo, &aperta);
    }

    // A member, so it exists before SetUp runs and outlives every CaixaView a test builds on it.
    TFCaixa caixa;
};

TEST_F(CaixaViewTeste, MostraAVendaNaJanela) {
    CaixaView janela(caixa);
    janela.show();
    auto* codigo = janela.findChild<QLineEdit*>("editCodigo");
    ASSERT_NE(codigo, nullptr);
    // While the sale has no items, the remove button stays hidden. It must be visible after the
    // two sales below.
    EXPECT_FALSE(janela.findChild<QPushButton*>("botaoRemoverItem")->isVisibleTo(&janela));

    // typed in the code line; "." enters as the decimal comma; Enter sells
    for (const QString& linha : {QString("2.5*123"), QString("102")}) {
        // Selecting all first makes each line replace whatever text the previous one left.
        codigo->setFocus();
        codigo->selectAll();
        // Each character is sent with its code point as key and itself as text, e.g. '.' as 0x2E
        // with ".".
        for (const QChar c : linha)
            Tecla(*codigo, c.unicode(), c);
        Tecla(*codigo, Qt::Key_Return);
    }
    auto* lista = janela.findChild<QTableView*>("gridItens");
    ASSERT_EQ(lista->model()->rowCount(), 2);
    // "2.5*123" sells 2,5 of product 123. The grid shows the quantity with three decimals and a
    // comma.
    EXPECT_EQ(caixa.cdsProd.Item(0).QTDE, 2.5);
    EXPECT_EQ(lista->model()->index(0, TItensVenda::QTDE).data().toString(), "2,500");
    EXPECT_EQ(lista->model()->index(1, TItensVenda::DESCRICAO).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(lista->model()->index(0, TItensVenda::DESCRICAO).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::black));
    EXPECT_FALSE(lista->isColumnHidden(TItensVenda::IMG));
    EXPECT_TRUE(lista->isColumnHidden(TItensVenda::CFOP));
    // The current row follows the last item sold, here 102 on row 1.
    EXPECT_EQ(lista->currentIndex().row(), 1);
    EXPECT_TRUE(janela.findChild<QPushButton*>("botaoRemoverItem")->isVisibleTo(&janela));
    EXPECT_FALSE(janela.findChild<QLabel*>("imagemProduto")->pixmap().isNull());
    EXPECT_EQ(janela.findChild<QLabel*>("labelTotalGeral")->text().trimmed(), "214,65");
    EXPECT_EQ(janela.findChild<QLabel*>("labelMensagens")->text(), "Venda em andamento...");
    EXPECT_EQ(janela.findChild<QLabel*>("LabelCliente")->text(), "Consumidor Final");
    // After a sale the code line is cleared, so the next scan starts empty.
    EXPECT_EQ(codigo->text(), "");

    // The grab renders the whole window. The saved picture is only for a person to look at, and
    // the save result is not checked.
    const QImage imagem = janela.grab().toImage();
    EXPECT_FALSE(imagem.isNull());
    imagem.save(QDir::temp().filePath("pdv-caixa-venda.png"));
}

TEST_F(CaixaViewTeste, SelecionarUmaLinhaEscolheOItemARemover) {
    // Both items are sold through TFCaixa before the window exists, so the window must pick up the
    // state it finds.
    caixa.editCodigo = "101";
    caixa.ConfirmaCodigo();
    caixa.editCodigo = "201";
    caixa.ConfirmaCodigo();
    CaixaView janela(caixa);
    janela.show();
    auto* lista = janela.findChild<QTableView*>("gridItens");
    // Choosing a grid row writes back into caixa.LinhaSelecionada. The remove button acts on that
    // row.
    lista->setCurrentIndex(lista->model()->index(0, TItensVenda::DESCRICAO));
    EXPECT_EQ(caixa.LinhaSelecionada, 0);
    // Removing an item asks for a manager login. This script fills it in and confirms it.
    ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [](QObject& t) {
        auto& login = static_cast<TFLoginGerenteSupervisor&>(t);
        login.Login = "gerente";
        login.Senha = "1234";
        login.Confirma();
        return login.ModalResult();
    };
    // Answers yes to the confirmation question that follows the login.
    ambiente.interacao.respostas = {true};
    janela.findChild<QPushButton*>("botaoRemoverItem")->click();
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(caixa.cdsProd.Item(0).CODIGO, "201");
    // With the first item gone, the remaining one is renumbered to "001".
    EXPECT_EQ(caixa.cdsProd.Item(0).SEQ, "001");
}

// The sale screen's keys reach its key table through the code line, which always has
// the focus, before the line's own editing keys (Ctrl+D deletes a character there).
TEST_F(CaixaViewTeste, TeclasDaTelaVencemAsDaLinhaDeCodigo) {
    CaixaView janela(caixa);
    janela.show();
    auto* codigo = janela.findChild<QLineEdit*>("editCodigo");
    FDataModule().SenhaADM = "ADM503";
    // Ctrl+D opens the daily password screen, which this script cancels.
    ambiente.interacao.telas["TFSenhaDiaria"] = [](QObject&) { return int(Tela::mrCancel); };
    ParametrosSistema().UsaGaveta = "SIM";
    // The drawer points at a path the test never creates, so Ctrl+G is expected to end in a
    // message.
    ParametrosSistema().PortaGaveta = ambiente.Pasta() + "sem/pasta/gaveta";
    struct Caso {
        int tecla;
        Qt::KeyboardModifiers modificadores;
        QString efeito; // the screen opened or the message shown
    } casos[] = {
        {Qt::Key_D, Qt::ControlModifier, "TFSenhaDiaria"},
        {Qt::Key_G, Qt::ControlModifier, "mensagem"},
        {Qt::Key_F5, Qt::NoModifier, "Não existe venda em andamento."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.efeito.toStdString());
        // Each case clears the opened screens and counts the messages first, so its checks see
        // only what its own key caused.
        ambiente.interacao.telasAbertas.clear();
        const int mensagens = int(ambiente.interacao.Mensagens().size());
        codigo->setFocus();
        // The line holds "123" with the cursor after the first character. If the line edit handled
        // Ctrl+D it would delete a character, so an unchanged text shows the screen took the key.
        // editCodigo is set too, so the screen and the widget agree.
        codigo->setText("123");
        caixa.editCodigo = "123";
        codigo->setCursorPosition(1);
        QTest::keyClick(codigo, Qt::Key(c.tecla), c.modificadores);
        EXPECT_EQ(codigo->text(), "123");
        // A name starting with "TF" means a screen must open, "mensagem" means any new message
        // will do, and any other text must be the last message shown.
        if (c.efeito.startsWith("TF"))
            EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{c.efeito});
        else if (c.efeito == "mensagem")
            EXPECT_GT(ambiente.interacao.Mensagens().size(), mensagens);
        else
            EXPECT_EQ(ambiente.interacao.UltimaMensagem(), c.efeito);
    }
}

// A refused code stays in the line selected: the next scan replaces it.
TEST_F(CaixaViewTeste, CodigoRecusadoFicaSelecionado) {
    CaixaView janela(caixa);
    janela.show();
    auto* codigo = janela.findChild<QLineEdit*>("editCodigo");
    codigo->setFocus();
    // "2000123" matches no product, so it is refused with the message below.
    QTest::keyClicks(codigo, "2000123");
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Código não encontrado.");
    EXPECT_EQ(codigo->text(), "2000123");
    // Because the refused code stays selected, typing replaces it instead of appending to it.
    QTest::keyClicks(codigo, "101");
    EXPECT_EQ(codigo->text(), "101");
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_EQ(caixa.cdsProd.rowCount(), 1);
}

// With the code line empty, the arrows choose the item and Del removes it (guarded
// by the right F8, as the remove button); with a code typed Del edits the code.
TEST_F(CaixaViewTeste, RemoveItemPeloTeclado) {
    CaixaView janela(caixa);
    janela.show();
    auto* codigo = janela.findChild<QLineEdit*>("editCodigo");
    codigo->setFocus();
    for (const char* produto : {"101", "201", "401"}) {
        QTest::keyClicks(codigo, produto);
        QTest::keyClick(codigo, Qt::Key_Return);
    }
    ASSERT_EQ(caixa.cdsProd.rowCount(), 3);
    ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [](QObject& t) {
        auto& login = static_cast<TFLoginGerenteSupervisor&>(t);
        login.Login = "gerente";
        login.Senha = "1234";
        login.Confirma();
        return login.ModalResult();
    };
    // After the three sales the current row is 2. Two presses of Up reach row 0, and the third
    // must not leave it.
    QTest::keyClick(codigo, Qt::Key_Up);
    QTest::keyClick(codigo, Qt::Key_Up);
    QTest::keyClick(codigo, Qt::Key_Up); // stays on the first row
    EXPECT_EQ(janela.findChild<QTableView*>("gridItens")->currentIndex().row(), 0);
    // Down moves to row 1 ("201"), which Delete then removes after the scripted login and yes.
    QTest::keyClick(codigo, Qt::Key_Down);
    ambiente.interacao.respostas = {true};
    QTest::keyClick(codigo, Qt::Key_Delete);
    ASSERT_EQ(caixa.cdsProd.rowCount(), 2);
    EXPECT_EQ(caixa.cdsProd.Item(0).CODIGO, "101");
    EXPECT_EQ(caixa.cdsProd.Item(1).CODIGO, "401");

    // With "12" in the line and the cursor at the start, Delete edits the code: "1" goes, "2"
    // stays and no item is removed.
    QTest::keyClicks(codigo, "12");
    QTest::keyClick(codigo, Qt::Key_Home);
    QTest::keyClick(codigo, Qt::Key_Delete);
    EXPECT_EQ(codigo->text(), "2");
    EXPECT_EQ(caixa.cdsProd.rowCount(), 2);
}

TEST_F(CaixaViewTeste, RodapeDataComemorativaIntegracaoEMenuDoAdministrador) {
    CaixaView janela(caixa);
    janela.show();
    caixa.labelDataComemorativa = "Dia da Mentira";
    caixa.labelIntegracao = "Integração concluída";
    // The footer texts are set on caixa and only reach the window when Alterada is emitted.
    emit caixa.Alterada();
    EXPECT_EQ(janela.findChild<QLabel*>("labelDataComemorativa")->text(), "Dia da Mentira");

    auto* integracao = janela.findChild<QLabel*>("labelIntegracao");
    // Releasing the mouse over the integration label shows its text as a message.
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), integracao->mapToGlobal(QPointF(2, 2)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(integracao, &clique);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Integração concluída");

    auto* menu = janela.findChild<QMenu*>("menuAdministrador");
    ASSERT_NE(menu, nullptr);
    QStringList entradas;
    for (QAction* acao : menu->actions())
        entradas << acao->text();
    // The menu must list ComandosCaixa's entries in the same order. The trigger below picks its
    // action by that enum's index.
    EXPECT_EQ(entradas, ComandosCaixa::EntradasAdministrador());

    FDataModule().SenhaADM = "ADM503";
    // The script enters the same password as SenhaADM, so the protected command runs.
    ambiente.interacao.telas["TFSenhaDiaria"] = [](QObject& t) {
        auto& senha = static_cast<TFSenhaDiaria&>(t);
        senha.DefineSenha("ADM503");
        senha.Confirma();
        return int(Tela::mrOk);
    };
    menu->actions().at(int(ComandosCaixa::EntradaAdministrador::ApagarOperadores))->trigger();
    // Operators are wiped, while products are kept.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFCE_OPERADOR").toInt(), 0);
    EXPECT_GT(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM PRODUTO").toInt(), 0);
}

TEST_F(CaixaViewTeste, MostraOProgressoDoDownload) {
    CaixaView janela(caixa);
    janela.show();
    auto* barra = janela.findChild<QProgressBar*>("Progressbar1");
    auto* texto = janela.findChild<QLabel*>("labelProgresso");
    EXPECT_FALSE(barra->isVisible());

    // The arguments are visible, value, maximum and text. The bar shows 300 of 1200, and the label
    // repeats the text as given.
    emit FDataModule().ProgressoDownload(true, 300, 1200, "1.50 KB/s  -  0 / 1 KB  -  00:00:02");
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->maximum(), 1200);
    EXPECT_EQ(barra->value(), 300);
    EXPECT_EQ(texto->text(), "1.50 KB/s  -  0 / 1 KB  -  00:00:02");

    // A hidden update hides both the bar and its label.
    emit FDataModule().ProgressoDownload(false, 1200, 1200, {});
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(texto->isVisible());
}

TEST(ImagemDoProduto, SemImagemDesenhaOMarcador) {
    // Both empty data and bytes that are no image still give a picture of the requested size.
    EXPECT_EQ(ImagemDoProduto({}, {40, 40}).size(), QSize(40, 40));
    EXPECT_EQ(ImagemDoProduto("não é uma imagem", {40, 40}).size(), QSize(40, 40));
}

} // namespace
