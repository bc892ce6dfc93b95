/*
 * Drives the cash dialogs (opening, reopening, manager login, closing and the closed sessions
 * list) through their Qt views as a cashier would, by keyboard only. Each test prepares the screen
 * with FormShow, builds the view over it and shows it. Keys then go to whichever widget has the
 * focus, and the checks cover the focus path, the screen's result and the rows written to the
 * database. The fixture's helpers open sessions and change rights from TesteCaixa.
 */
#include "../cash/CaixaTeste.h"
#include "cash/TFEncerraMovimento.h"
#include "cash/TFIniciaMovimento.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "cash/TFMovimentoAberto.h"
#include "cash/TFrmMovimento.h"
#include "gui/cash/EncerraMovimentoView.h"
#include "gui/cash/IniciaMovimentoView.h"
#include "gui/cash/LoginGerenteSupervisorView.h"
#include "gui/cash/MovimentoAbertoView.h"
#include "gui/cash/MovimentoView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

// The cash dialogs driven by the keyboard only, as a cashier drives them.
namespace {

class DialogosCaixa : public TesteCaixa {
protected:
    static void Mostra(QWidget& janela) {
        janela.show();
        janela.activateWindow();
        // Processing events lets show and activation settle, so the focus checks that follow see
        // the dialog's initial focus.
        QApplication::processEvents();
    }
    static QWidget* Foco(QWidget& janela) { return janela.focusWidget(); }
    template <typename T> static T* Filho(QWidget& janela, const QString& nome) {
        return janela.findChild<T*>(nome);
    }
    // Keys go where the focus is, as from the keyboard.
    static void Tecla(QWidget& janela, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier,
                      const QString& texto = {}) {
        // Without a focused widget the key goes to the window. The release target is looked up
        // again after the press, since a press such as Enter can move the focus.
        QWidget* alvo = Foco(janela) ? Foco(janela) : &janela;
        QKeyEvent aperta(QEvent::KeyPress, tecla, mod, texto);
        QApplication::sendEvent(alvo, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, mod, texto);
        QApplication::sendEvent(Foco(janela) ? Foco(janela) : &janela, &solta);
    }
    static void Digita(QWidget& janela, const QString& texto) {
        for (const QChar c : texto)
            Tecla(janela, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.unicode(), Qt::NoModifier, QString(c));
    }
};

} // namespace

TEST_F(DialogosCaixa, AberturaDoMovimentoSoPeloTeclado) {
    TFIniciaMovimento tela;
    tela.FormShow();
    IniciaMovimentoView janela(tela);
    Mostra(janela);
    auto* fundo = Filho<QLineEdit>(janela, "FundoCaixa");
    ASSERT_EQ(Foco(janela), fundo);
    EXPECT_EQ(fundo->text(), "0,00");
    // The float comes selected, so typing replaces "0,00" instead of adding to it.
    EXPECT_EQ(fundo->selectedText(), "0,00"); // typing replaces the float

    // Tab leaves the shift grid instead of walking its cells
    Filho<QTableView>(janela, "Turnos")->setFocus();
    // Tab from the shift grid lands on the float instead of moving between the grid's cells.
    Tecla(janela, Qt::Key_Tab);
    EXPECT_EQ(Foco(janela), fundo);

    fundo->selectAll();
    Digita(janela, "50,00");
    // Enter moves the focus from the float to Login, then to Senha. On Senha it confirms, opening
    // the session with the float stored as a supply.
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(Foco(janela), Filho<QComboBox>(janela, "Login"));
    Filho<QComboBox>(janela, "Login")->setCurrentText("ana");
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(Foco(janela), Filho<QLineEdit>(janela, "Senha"));
    Digita(janela, "1111");
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    ASSERT_TRUE(GetSessao().Movimento);
    EXPECT_DOUBLE_EQ(
        Valor("SELECT SUM(VALOR) FROM NFCE_SUPRIMENTO WHERE ID_NFCE_MOVIMENTO=?", {GetSessao().Movimento->Id})
            .toDouble(),
        50.0);
}

TEST_F(DialogosCaixa, MovimentoAbertoConfirmaComEnterNaSenha) {
    AbreSessao();
    TFMovimentoAberto tela;
    tela.FormShow();
    MovimentoAbertoView janela(tela);
    Mostra(janela);
    auto* senha = Filho<QLineEdit>(janela, "Senha");
    ASSERT_EQ(Foco(janela), senha);
    Digita(janela, "9999");
    Tecla(janela, Qt::Key_Return);
    // A wrong password keeps the dialog open (mrNone) and selects what was typed, so retyping
    // replaces it.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Operador: dados incorretos.");
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(senha->selectedText(), "9999");
    Digita(janela, "1111");
    // The keypad Enter confirms just as Return does.
    Tecla(janela, Qt::Key_Enter);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
}

// The login preselected is the first who can authorise what is asked: never "caixa".
TEST_F(DialogosCaixa, LoginDoGerentePreselecionaQuemTemODireito) {
    // Removes ana's F9 right, so for "G"/"F9" the first login allowed is gerente.
    Direito("ana", "F9", "NAO");
    struct Caso {
        QString nivel, direito, esperado;
    };
    const Caso casos[] = {
        {"", "", "ana"},        {"G", "F9", "gerente"}, {"S", "", "sara"},
        {"G", "LIBERA", "ana"}, {"S", "MF2", ""}, // sara lacks it: nobody
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE((caso.nivel + "/" + caso.direito).toStdString());
        TFLoginGerenteSupervisor tela;
        tela.GerenteOuSupervisor = caso.nivel;
        tela.Direito = caso.direito;
        tela.FormShow();
        LoginGerenteSupervisorView janela(tela);
        janela.show();
        QApplication::processEvents();
        auto* login = Filho<QComboBox>(janela, "Login");
        EXPECT_EQ(login->currentText(), caso.esperado);
        // The focus goes to the password when someone is preselected, and stays on Login when
        // nobody can authorise.
        EXPECT_EQ(janela.focusWidget(),
                  caso.esperado.isEmpty() ? static_cast<QWidget*>(login) : Filho<QLineEdit>(janela, "Senha"));
    }
}

TEST_F(DialogosCaixa, LoginDoGerenteSoPeloTeclado) {
    TFLoginGerenteSupervisor tela;
    tela.GerenteOuSupervisor = "G";
    tela.FormShow();
    LoginGerenteSupervisorView janela(tela);
    Mostra(janela);
    Filho<QComboBox>(janela, "Login")->setFocus();
    // Enter on Login, with ana preselected for "G", moves on to the password. The right password
    // then logs ana in.
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(Foco(janela), Filho<QLineEdit>(janela, "Senha"));
    Digita(janela, "1111");
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_TRUE(tela.LoginOK);
    EXPECT_EQ(tela.Permissoes.Login, "ana");
}

TEST_F(DialogosCaixa, EncerramentoSoPeloTeclado) {
    const int movimento = AbreSessao();
    TFEncerraMovimento tela;
    tela.FormShow();
    EncerraMovimentoView janela(tela);
    Mostra(janela);
    auto* tipo = Filho<QComboBox>(janela, "TipoPagamento");
    auto* valor = Filho<QLineEdit>(janela, "Valor");
    auto* gerente = Filho<QComboBox>(janela, "LoginGerente");
    auto* senha = Filho<QLineEdit>(janela, "Senha");
    auto* entradas = Filho<QTableView>(janela, "Entradas");

    // defaults and texts
    EXPECT_EQ(tipo->itemText(0), "A PRAZO");
    // "A PRAZO" is the first item, but DINHEIRO is the one selected.
    EXPECT_EQ(tipo->currentText(), "DINHEIRO");
    EXPECT_EQ(gerente->currentText(), "ana");
    const QList<QLabel*> rotulos = janela.findChildren<QLabel*>();
    const auto rotuloValor =
        std::find_if(rotulos.begin(), rotulos.end(), [&](QLabel* r) { return r->buddy() == valor; });
    // The label found is the one whose buddy is the value field.
    ASSERT_NE(rotuloValor, rotulos.end()); // "&Valor" is a mnemonic, not a literal ampersand
    // The value field must fit "1.250,50" plus 8 pixels.
    EXPECT_GE(valor->width(), valor->fontMetrics().horizontalAdvance("1.250,50") + 8);
    EXPECT_TRUE(entradas->isColumnHidden(0));
    EXPECT_EQ(entradas->model()->headerData(1, Qt::Horizontal).toString(), "Tipo de Pagamento");
    EXPECT_GE(entradas->columnWidth(1),
              entradas->horizontalHeader()->fontMetrics().horizontalAdvance("Tipo de Pagamento"));

    ASSERT_EQ(Foco(janela), tipo);
    // Enter on the type moves to the value field. Enter there stores the entry, clears the field
    // and returns the focus to the type.
    Tecla(janela, Qt::Key_Return);
    ASSERT_EQ(Foco(janela), valor);
    Digita(janela, "120,50");
    Tecla(janela, Qt::Key_Return); // adds the entry
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM NFCE_FECHAMENTO WHERE ID_NFCE_MOVIMENTO=? AND TIPO_PAGAMENTO='DINHEIRO' "
              "AND VALOR=120.5",
              {movimento})
            .toInt(),
        1);
    EXPECT_EQ(Foco(janela), tipo);
    EXPECT_EQ(valor->text(), "");
    // Tab then Space or Enter on "Adicionar" adds too
    Tecla(janela, Qt::Key_Return);
    Digita(janela, "9,50");
    Tecla(janela, Qt::Key_Tab);
    ASSERT_EQ(Foco(janela), Filho<QPushButton>(janela, "btnAdicionar"));
    // Return on the focused "Adicionar" button adds the second entry: 120,50 + 9,50 gives the
    // total 130,00.
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(entradas->model()->rowCount(), 2);
    EXPECT_EQ(tela.Total, "130,00");

    // an empty value goes on to the manager's login
    Tecla(janela, Qt::Key_Return);
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(Foco(janela), gerente);
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(Foco(janela), senha);
    Tecla(janela, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Foco(janela), gerente);
    // Two Tabs from the manager pass the password and land on "Confirma".
    Tecla(janela, Qt::Key_Tab);
    Tecla(janela, Qt::Key_Tab);
    EXPECT_EQ(Foco(janela), Filho<QPushButton>(janela, "btnConfirma"));

    senha->setFocus();
    Digita(janela, "1111");
    // Queued as the scripted text answer, equal to the entries' total of 130,00.
    ambiente.interacao.textos.push_back(QString("130,00"));
    Tecla(janela, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    // After confirming, the session row's status is 'F'.
    EXPECT_EQ(Valor("SELECT STATUS_MOVIMENTO FROM NFCE_MOVIMENTO WHERE ID=?", {movimento}).toString(), "F");
}

TEST_F(DialogosCaixa, MovimentosFechadosComDatasETitulosEmPortugues) {
    TFrmMovimento tela;
    tela.FormShow();
    MovimentoView janela(tela);
    // Both date fields default to today on the test clock, shown as dd/MM/yyyy.
    const QString hoje = ambiente.relogio.Hoje().toString("dd/MM/yyyy");
    EXPECT_EQ(Filho<QDateEdit>(janela, "DataInicial")->text(), hoje);
    EXPECT_EQ(Filho<QDateEdit>(janela, "DataFinal")->text(), hoje);
    QStringList titulos;
    const QAbstractItemModel* modelo = Filho<QTableView>(janela, "Grade")->model();
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    // Columns 4 to 6 of the grid must carry these Portuguese titles, in this order.
    EXPECT_EQ(titulos.mid(4, 3), (QStringList{"Hora Abertura", "Hora Fechamento", "Data Fechamento"}));
}
