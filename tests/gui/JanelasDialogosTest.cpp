/*
 * Tests the dialog windows built over view-models. Closing any of them cancels, and specific
 * dialogs copy their fields, move focus on Enter and confirm with F12. Some tests open the window
 * modally through InteracaoQt, with a zero-delay timer closing it. Others build the view directly
 * over its model, show it, flush pending events and drive it with synthetic key presses, then read
 * the model's ModalResult and fields. JanelasDialogos uses the demo database and registers the
 * screens before each test.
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
#include "gui/app/InteracaoQt.h"
#include "gui/app/Telas.h"
#include "gui/cash/LoginGerenteSupervisorView.h"
#include "gui/cash/ValorRealView.h"
#include "gui/checkout/dialogos/DescontoAcrescimoView.h"
#include "gui/checkout/dialogos/IdentificaClienteView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

void Tecla(QWidget& alvo, int tecla, const QString& texto = {}) {
    // The text is sent along with the key code so that widgets inserting typed characters, such as
    // line edits, receive the character.
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(&alvo, &aperta);
}

void Digita(QWidget& alvo, const QString& texto) {
    // Each character is sent with its Unicode value as the key code, which matches Qt's key codes
    // for digits and punctuation. For example, "10.5" sends 0x31, 0x30, 0x2e and 0x35.
    for (QChar c : texto)
        Tecla(alvo, c.unicode(), QString(c));
}

class JanelasDialogos : public TesteComDemo {
protected:
    void SetUp() override { RegistraTelas(); }
    InteracaoQt qt;
};

} // namespace

// Closing any dialog's window runs the view-model's "Cancela", as Esc does.
TEST_F(JanelasDialogos, FecharAJanelaCancelaOViewModel) {
    // The map is keyed by name so SCOPED_TRACE labels any failure, and each factory builds a fresh
    // screen per pass. TFValorReal alone needs a title and a label.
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
        // Scheduled before AbreTelaModal blocks. close() acts like the window's close button, not
        // like Esc.
        QTimer::singleShot(0, [] {
            QWidget* janela = QApplication::activeModalWidget();
            ASSERT_NE(janela, nullptr);
            janela->close();
        });
        EXPECT_EQ(qt.AbreTelaModal(*tela), Tela::mrCancel);
        // Both the value AbreTelaModal returns and the model's own ModalResult must read cancel.
        EXPECT_EQ(tela->ModalResult(), Tela::mrCancel);
    }
}

TEST_F(JanelasDialogos, ValorRealCopiaOsCamposAntesDeConfirmar) {
    TFValorReal tela("Sangria", "Valor da Sangria");
    ValorRealView janela(tela);
    janela.show();
    // Showing the window and then flushing events settles the initial focus before focusWidget is
    // checked.
    QApplication::processEvents();
    auto* valor = janela.findChild<QLineEdit*>("EditEntrada");
    EXPECT_EQ(janela.focusWidget(), janela.findChild<QLineEdit*>("edtDescricao"));
    valor->setText("1x");
    janela.findChild<QPushButton*>("btnConfirma")->click();
    // "1x" is not a valid amount, so confirming leaves ModalResult at mrNone, records the warning
    // and puts focus back on the amount.
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um Valor Válido!");
    EXPECT_EQ(janela.focusWidget(), valor);

    janela.findChild<QLineEdit*>("edtDescricao")->setText("Troco");
    valor->setText("12,50");
    // F12 confirms like the button. The model then holds the description and the amount parsed
    // from "12,50" as 12.5.
    Tecla(janela, Qt::Key_F12);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.edtDescricao, "Troco");
    EXPECT_DOUBLE_EQ(tela.Valor(), 12.5);
}

TEST_F(JanelasDialogos, LoginDoGerenteLevaOLoginEscolhidoComF12) {
    TFLoginGerenteSupervisor tela;
    // FormShow runs on the model before the view is built over it.
    tela.FormShow();
    LoginGerenteSupervisorView janela(tela);
    auto* login = janela.findChild<QComboBox*>("Login");
    login->setCurrentText("gerente");
    janela.findChild<QLineEdit*>("Senha")->setText("errada");
    Tecla(janela, Qt::Key_F12);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(tela.Login, "gerente");
    // F12 gives mrOk even with a wrong password; LoginOK is what reports the failed check.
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
    // Enter on the operation combo moves focus to the amount instead of confirming.
    Tecla(*operacao, Qt::Key_Return);
    EXPECT_EQ(janela.focusWidget(), valor);
    Digita(*valor, "10.5"); // the keypad's point is the decimal comma
    // The typed "10.5" reaches the model as "10,5".
    EXPECT_EQ(tela.EditEntrada(), "10,5");
    // Enter on the amount field confirms, and the model parses 10,5 as 10.5.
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
    // From the address field, Enter moves focus to btnLocalizar, so it reaches search before
    // confirm.
    Tecla(*endereco, Qt::Key_Return);
    EXPECT_EQ(janela.focusWidget(), janela.findChild<QPushButton*>("btnLocalizar"));
}
