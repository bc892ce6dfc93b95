/*
 * Tests the Qt views over two configuration screens. ConfiguracoesView is built over a
 * TFrmConfiguracoes loaded from the demo setup: its widgets must show the screen's values, and
 * edits must reach the screen as the stored strings read back through Valor.
 * SelecionaCertificadoView is built over a TFrmSelecionaCertificado given two certificates in
 * memory, with no database fixture. Widgets are found by object name.
 */
#include "gui/config/ConfiguracoesView.h"
#include "AmbienteTeste.h"
#include "config/TFrmConfiguracoes.h"
#include "config/TFrmSelecionaCertificado.h"
#include "gui/config/SelecionaCertificadoView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A missing control is reported as a failure naming it, and nullptr is returned. The test goes on,
// so callers that must stop use ASSERT, as GrupoEscPos does.
template <typename T> T* Controle(QWidget& janela, const char* nome) {
    T* controle = janela.findChild<T*>(nome);
    EXPECT_NE(controle, nullptr) << nome;
    return controle;
}

} // namespace

class ConfiguracoesViewTeste : public TesteComDemo {
protected:
    // FormShow loads the values before any test builds its view over the screen.
    void SetUp() override { tela.FormShow(); }
    TFrmConfiguracoes tela;
};

TEST_F(ConfiguracoesViewTeste, MostraOsValoresDaTela) {
    ConfiguracoesView janela(tela);
    EXPECT_EQ(janela.windowTitle(), "Configurações");
    EXPECT_EQ(Controle<QLineEdit>(janela, "CNPJCLIENTE")->text(), "08723218000186");
    EXPECT_EQ(Controle<QComboBox>(janela, "REGIME")->currentText(), "Simples Nacional");
    EXPECT_EQ(Controle<QComboBox>(janela, "AMBIENTE")->currentText(), "Homologação");
    EXPECT_EQ(Controle<QComboBox>(janela, "TPGP")->currentText(), "gpTefDial");
    EXPECT_EQ(Controle<QComboBox>(janela, "TPTEF")->currentText(), "PAY&GO");
    EXPECT_TRUE(Controle<QRadioButton>(janela, "APLICACAO_SAT")->isChecked());
    EXPECT_FALSE(Controle<QRadioButton>(janela, "APLICACAO_NFCE")->isChecked());
    EXPECT_EQ(Controle<QLineEdit>(janela, "SENHA")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Controle<QLineEdit>(janela, "NumeroVenda")->text(), "0");
    // Only buttons with these texts are checked. "Reprocessar Versão" must be disabled, the other
    // four enabled, and all remaining buttons are ignored.
    for (QPushButton* botao : janela.findChildren<QPushButton*>()) {
        const QString texto = botao->text();
        const bool indisponivel = texto == "Reprocessar Versão";
        const bool disponivel = texto == "Ativar SAT" || texto == "Associar Assinatura" || texto == "Obter" ||
                                texto == "Verificar Todas NFC-e(s) Pend.";
        if (indisponivel || disponivel) {
            EXPECT_EQ(botao->isEnabled(), disponivel) << texto.toStdString();
        }
    }
}

TEST_F(ConfiguracoesViewTeste, ControlesAlteramATela) {
    ConfiguracoesView janela(tela);
    auto* cnpj = Controle<QLineEdit>(janela, "CNPJCLIENTE");
    cnpj->setFocus();
    cnpj->selectAll();
    // The whole CNPJ is selected, so the single key leaves just "9" in the screen's value.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    QApplication::sendEvent(cnpj, &tecla);
    EXPECT_EQ(tela.Valor("CNPJCLIENTE"), "9");

    // The combo shows names, but the screen stores a code: index 1 is stored as "3".
    Controle<QComboBox>(janela, "REGIME")->setCurrentIndex(1);
    EXPECT_EQ(tela.Valor("REGIME"), "3");
    // Choosing NFC-e unchecks SAT, since the two radio buttons exclude each other.
    Controle<QRadioButton>(janela, "APLICACAO_NFCE")->click();
    EXPECT_EQ(tela.Valor("APLICACAO"), "NFCE");
    EXPECT_FALSE(Controle<QRadioButton>(janela, "APLICACAO_SAT")->isChecked());
    Controle<QCheckBox>(janela, "VALIDARXML")->setChecked(true);
    EXPECT_EQ(tela.Valor("VALIDARXML"), "SIM");

    auto* grupo = Controle<QGroupBox>(janela, "GrupoEscPos");
    ASSERT_NE(grupo, nullptr);
    // While ESC/POS printing is on, its group is enabled and "MM" is disabled. Choosing default
    // printing stores "NAO" and swaps both.
    EXPECT_TRUE(grupo->isEnabled());
    EXPECT_FALSE(Controle<QCheckBox>(janela, "MM")->isEnabled());
    Controle<QRadioButton>(janela, "UsarImpressaoPadrao")->click();
    EXPECT_EQ(tela.Valor("ESCPOS"), "NAO");
    EXPECT_FALSE(grupo->isEnabled());
    EXPECT_TRUE(Controle<QCheckBox>(janela, "MM")->isEnabled());
    // The printer list starts with an empty entry.
    EXPECT_EQ(Controle<QComboBox>(janela, "IMPRESSORA")->itemText(0), "");
}

TEST(SelecionaCertificadoViewTeste, CabecalhoListaEEnter) {
    DadosCertificado a;
    a.NumeroSerie = "0A";
    a.RazaoSocial = "ALFA LTDA";
    a.CNPJ = "11222333000181";
    // The two certificates differ only in serial number, so the choice shows which row was taken.
    DadosCertificado b = a;
    b.NumeroSerie = "0B";
    TFrmSelecionaCertificado tela({a, b});
    SelecionaCertificadoView janela(tela);
    EXPECT_EQ(janela.windowTitle(), "Selecione o Certificado a Ser Usado");
    EXPECT_EQ(Controle<QLabel>(janela, "Cabecalho")->text(), "2 - Certificados Encontrados...");
    auto* lista = Controle<QTableView>(janela, "Lista");
    EXPECT_TRUE(lista->alternatingRowColors());
    lista->selectRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter is sent to the window, not the list. It confirms the selected row, row 1, whose serial
    // is "0B".
    QApplication::sendEvent(&janela, &enter);
    EXPECT_EQ(tela.Escolhido(), "0B");
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
}
