/*
 * Tests the desktop views of the cash and checkout dialogs against their view-models: focus order,
 * what Enter and F12 do, how typed text is filtered, and that closing a window cancels. Most tests
 * build a view directly around a view-model and send it key events. Others open the dialog through
 * the registered screens and InteracaoQt, playing keys from a zero-delay timer that fires inside
 * the modal loop. JanelasDialogos adds the screen registry and one Qt interaction object to the
 * demo fixture.
 */
#include "AmbienteTeste.h"
#include "cash/TFEncerraMovimento.h"
#include "cash/TFIniciaMovimento.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "cash/TFMovimentoAberto.h"
#include "cash/TFValorReal.h"
#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "checkout/dialogos/TFIdentificaCliente.h"
#include "checkout/dialogos/TFImportaCliente.h"
#include "checkout/dialogos/TFImportaNumero.h"
#include "checkout/dialogos/TFImportaProduto.h"
#include "checkout/dialogos/TFrmCarregaVendas.h"
#include "checkout/dialogos/TFrmF3Dav.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/Telas.h"
#include "gui/cash/LoginGerenteSupervisorView.h"
#include "gui/cash/ValorRealView.h"
#include "gui/checkout/dialogos/CarregaVendasView.h"
#include "gui/checkout/dialogos/DescontoAcrescimoView.h"
#include "gui/checkout/dialogos/F3DavView.h"
#include "gui/checkout/dialogos/IdentificaClienteView.h"
#include "gui/checkout/dialogos/ImportaProdutoView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends only a press, delivered directly to the widget rather than to whatever holds focus.
void Tecla(QWidget& alvo, int tecla, const QString& texto = {}) {
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(&alvo, &aperta);
}

// Each character goes as one press whose key code is its code point and whose text is the
// character itself, so for a lower-case letter the code is not a Qt::Key_A..Key_Z value.
void Digita(QWidget& alvo, const QString& texto) {
    for (QChar c : texto)
        Tecla(alvo, c.unicode(), QString(c));
}

class JanelasDialogos : public TesteComDemo {
protected:
    // The screens are registered before each test so that AbreTelaModal can find a view for each
    // view-model.
    void SetUp() override { RegistraTelas(); }
    InteracaoQt qt;
};

} // namespace

TEST_F(TesteComDemo, JanelaDaPesquisaDeProdutoSegueOViewModel) {
    TFImportaProduto tela;
    // FormShow loads the product list before the view is built, so the grid starts with the demo's
    // 33 rows.
    tela.FormShow();
    ImportaProdutoView janela(tela);
    janela.show();
    // Lets the show and the initial focus settle before focusWidget is read.
    QApplication::processEvents();
    auto* localiza = janela.findChild<QLineEdit*>("EditLocaliza");
    auto* grade = janela.findChild<QTableView*>("Grade");
    EXPECT_EQ(janela.focusWidget(), localiza);
    EXPECT_EQ(grade->model()->rowCount(), 33);
    EXPECT_EQ(janela.findChild<QLabel*>("PanelRegistros")->text(), "33 - Produtos Localizados.");

    Digita(*localiza, "ipa");
    // Lower-case typing is shown in upper case.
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
    // One pending pre-sale header is written straight into the counter database, so the load
    // dialog has exactly one row to mark.
    ambiente.Executa(
        ambiente.Balcao(),
        "INSERT INTO PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO, VALOR, DESCONTO, ACRESCIMO, FPGTO) "
        "VALUES (1001, '2026-03-05', 'P', 10, 0, 0, 1)");
    TFrmCarregaVendas tela;
    tela.FormShow();
    CarregaVendasView janela(tela);
    auto* grade = janela.findChild<QTableView*>("Grade");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // The last column carries the check state used for marking a row.
    const QModelIndex selecao = grade->model()->index(0, grade->model()->columnCount() - 1);
    EXPECT_EQ(selecao.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Emitting the signal stands in for a real double click on the cell.
    emit grade->doubleClicked(selecao);
    EXPECT_EQ(selecao.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // F12 on the window confirms, and only the marked ID is collected.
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
    // "12|x" is not a valid number: Enter leaves the dialog open, keeps the focus on the field and
    // selects its whole text.
    Digita(*numero, "12|x");
    Tecla(*numero, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(janela.focusWidget(), numero);
    EXPECT_EQ(numero->selectedText(), "12|x"); // ready to be typed over

    auto* cancela = janela.findChild<QPushButton*>("btnCancela");
    // With the focus on the cancel button, Enter cancels instead of loading what the field holds.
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
    // AbreTelaModal blocks in the modal loop, so the keys are played from a timer that fires
    // inside that loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->windowTitle(), "Identifica Vendedor");
        auto* entrada = janela->findChild<QLineEdit*>("EditEntrada");
        // Only the digits are taken, so "4a2" becomes 42.
        Digita(*entrada, "4a2"); // the letter is not taken
        Tecla(*entrada, Qt::Key_Return);
    });
    EXPECT_EQ(interacao.AbreTelaModal(tela), Tela::mrOk);
    EXPECT_EQ(tela.Valor(), 42);
}

// Closing any dialog's window runs the view-model's "Cancela", as Esc does.
TEST_F(JanelasDialogos, FecharAJanelaCancelaOViewModel) {
    // Each entry is a factory, so every dialog is created fresh for its own run. TFValorReal needs
    // its title and label as constructor arguments.
    const std::map<QString, std::function<std::unique_ptr<TelaDialogo>()>> dialogos{
        {"TFDescontoAcrescimo", [] { return std::make_unique<TFDescontoAcrescimo>(); }},
        {"TFImportaNumero", [] { return std::make_unique<TFImportaNumero>(); }},
        {"TFIdentificaCliente", [] { return std::make_unique<TFIdentificaCliente>(); }},
        {"TFImportaCliente", [] { return std::make_unique<TFImportaCliente>(); }},
        {"TFLoginGerenteSupervisor", [] { return std::make_unique<TFLoginGerenteSupervisor>(); }},
        {"TFValorReal", [] { return std::make_unique<TFValorReal>("Sangria", "Valor"); }},
        {"TFEncerraMovimento", [] { return std::make_unique<TFEncerraMovimento>(); }},
        {"TFIniciaMovimento", [] { return std::make_unique<TFIniciaMovimento>(); }},
        {"TFMovimentoAberto", [] { return std::make_unique<TFMovimentoAberto>(); }},
    };
    for (const auto& [nome, cria] : dialogos) {
        SCOPED_TRACE(nome.toStdString());
        const std::unique_ptr<TelaDialogo> tela = cria();
        // The timer fires once the modal loop is running. close() stands in for the window's close
        // button rather than Esc.
        QTimer::singleShot(0, [] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            janela->close();
        });
        // Both the value returned by the interaction and the view-model's own ModalResult must
        // report the cancel.
        EXPECT_EQ(qt.AbreTelaModal(*tela), Tela::mrCancel);
        EXPECT_EQ(tela->ModalResult(), Tela::mrCancel);
    }
}

TEST_F(JanelasDialogos, ValorRealCopiaOsCamposAntesDeConfirmar) {
    TFValorReal tela("Sangria", "Valor da Sangria");
    ValorRealView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* valor = janela.findChild<QLineEdit*>("EditEntrada");
    // The focus starts on the description, not on the value.
    EXPECT_EQ(janela.focusWidget(), janela.findChild<QLineEdit*>("edtDescricao"));
    // setText bypasses any key filtering, so the invalid text reaches the confirmation check.
    valor->setText("1x");
    janela.findChild<QPushButton*>("btnConfirma")->click();
    // An invalid value keeps the dialog open, shows the message and moves the focus to the value
    // field.
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um Valor Válido!");
    EXPECT_EQ(janela.focusWidget(), valor);

    janela.findChild<QLineEdit*>("edtDescricao")->setText("Troco");
    valor->setText("12,50");
    // F12 copies the description and the value into the view-model before confirming, which is why
    // both can be read back afterwards.
    Tecla(janela, Qt::Key_F12);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.edtDescricao, "Troco");
    EXPECT_DOUBLE_EQ(tela.Valor(), 12.5);
}

TEST_F(JanelasDialogos, LoginDoGerenteLevaOLoginEscolhidoComF12) {
    TFLoginGerenteSupervisor tela;
    tela.FormShow();
    LoginGerenteSupervisorView janela(tela);
    auto* login = janela.findChild<QComboBox*>("Login");
    // The login is chosen by its text in the combo box.
    login->setCurrentText("gerente");
    janela.findChild<QLineEdit*>("Senha")->setText("errada");
    // F12 confirms even with a wrong password. LoginOK being false shows that the check ran, while
    // the result is still mrOk.
    Tecla(janela, Qt::Key_F12);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.Login, "gerente");
    EXPECT_FALSE(tela.LoginOK);
}

TEST_F(JanelasDialogos, DescontoEnterPassaDaOperacaoAoValorEConfirma) {
    TFDescontoAcrescimo tela;
    DescontoAcrescimoView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* operacao = janela.findChild<QComboBox*>("ComboOperacao");
    auto* valor = janela.findChild<QLineEdit*>("EditEntrada");
    EXPECT_EQ(janela.focusWidget(), operacao);
    // Enter on the operation list moves the focus on to the value instead of confirming.
    Tecla(*operacao, Qt::Key_Return);
    EXPECT_EQ(janela.focusWidget(), valor);
    // A "." typed in the value becomes "," in the view-model's text.
    Digita(*valor, "10.5"); // the keypad's point is the decimal comma
    EXPECT_EQ(tela.EditEntrada(), "10,5");
    Tecla(*valor, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(tela.Valor(), 10.5);
}

TEST_F(JanelasDialogos, IdentificaClienteEnterChegaAoLocalizarAntesDoConfirmar) {
    TFIdentificaCliente tela;
    IdentificaClienteView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* endereco = janela.findChild<QLineEdit*>("editEndereco");
    endereco->setFocus();
    // Enter on the address field moves to the Localizar button, which comes before the confirm
    // button.
    Tecla(*endereco, Qt::Key_Return);
    EXPECT_EQ(janela.focusWidget(), janela.findChild<QPushButton*>("btnLocalizar"));
}

TEST_F(JanelasDialogos, IdentificaClienteAceitaCnpjComLetrasEmMaiusculas) {
    TFIdentificaCliente tela;
    IdentificaClienteView janela(tela);
    janela.show();
    QApplication::processEvents();
    // Letters in the CPF/CNPJ field are upper-cased as they are typed.
    Digita(*janela.findChild<QLineEdit*>("editCpfCnpj"), "12abc34501de35");
    // Confirma is called on the view-model directly, so the check covers only the text the view
    // passed to it.
    tela.Confirma();
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.editCpfCnpj, "12ABC34501DE35");
}
