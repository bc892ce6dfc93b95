/*
 * Drives each checkout and cash dialog through a table of single key presses and checks up to
 * three outcomes per press: whether TeclaPressionada reports the key as used, the ModalResult it
 * leaves and, for some rows, which widget ends up focused. Cria builds each dialog by name from a
 * factory map, and every table row gets a new dialog, so no press sees the state an earlier one
 * left. Rows with used true and mrNone are keys the dialog takes but refuses to close on, such as
 * F12 with a required field empty.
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
#include "checkout/dialogos/TFrmOperacoes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TeclasDialogos = TesteComBanco;

// One table row: the dialog's factory key, a Qt key code pressed with no modifiers, the expected
// return of TeclaPressionada, the expected ModalResult and optionally the expected focus name.
struct Caso {
    const char* dialogo;
    int tecla;
    bool usada;
    int resultado;
    const char* foco = nullptr; // checked when given
};

// Builds a new dialog from its class name; std::map::at throws std::out_of_range for a name
// missing from the map, which fails the test instead of yielding a null dialog.
std::unique_ptr<TelaDialogo> Cria(const QString& dialogo) {
    // The map is rebuilt on each call and every factory makes a fresh object; TFValorReal is the
    // only one whose constructor takes arguments.
    const std::map<QString, std::function<std::unique_ptr<TelaDialogo>()>> fabricas{
        {"TFDescontoAcrescimo", [] { return std::make_unique<TFDescontoAcrescimo>(); }},
        {"TFImportaNumero", [] { return std::make_unique<TFImportaNumero>(); }},
        {"TFrmCarregaVendas", [] { return std::make_unique<TFrmCarregaVendas>(); }},
        {"TFIdentificaCliente", [] { return std::make_unique<TFIdentificaCliente>(); }},
        {"TFImportaCliente", [] { return std::make_unique<TFImportaCliente>(); }},
        {"TFImportaProduto", [] { return std::make_unique<TFImportaProduto>(); }},
        {"TFrmF3Dav", [] { return std::make_unique<TFrmF3Dav>(); }},
        {"TFrmOperacoes", [] { return std::make_unique<TFrmOperacoes>(); }},
        {"TFLoginGerenteSupervisor", [] { return std::make_unique<TFLoginGerenteSupervisor>(); }},
        {"TFValorReal", [] { return std::make_unique<TFValorReal>("Suprimento", "Valor"); }},
        {"TFEncerraMovimento", [] { return std::make_unique<TFEncerraMovimento>(); }},
        {"TFIniciaMovimento", [] { return std::make_unique<TFIniciaMovimento>(); }},
        {"TFMovimentoAberto", [] { return std::make_unique<TFMovimentoAberto>(); }},
    };
    return fabricas.at(dialogo)();
}

} // namespace

// Every dialog closes with Esc and leaves keys it has no use for to the window;
// F12 confirms where the dialog has "Confirmar (F12)", and the extra keys of each
// dialog still come before the common ones.
TEST_F(TeclasDialogos, TabelaDeTeclasDeCadaDialogo) {
    using T = Tela;
    // Rows for one dialog are independent: F2 on TFDescontoAcrescimo returning false means the key
    // falls through to the window, while F2 on TFImportaCliente is one of that dialog's own keys
    // and is consumed.
    const QList<Caso> casos{
        {"TFDescontoAcrescimo", Qt::Key_Escape, true, T::mrCancel},
        {"TFDescontoAcrescimo", Qt::Key_F12, true, T::mrOk},
        {"TFDescontoAcrescimo", Qt::Key_F2, false, T::mrNone},
        {"TFImportaNumero", Qt::Key_Escape, true, T::mrCancel},
        {"TFImportaNumero", Qt::Key_F12, true, T::mrOk},
        {"TFrmCarregaVendas", Qt::Key_Escape, true, T::mrCancel},
        {"TFrmCarregaVendas", Qt::Key_F12, true, T::mrNone}, // no rows: stays
        {"TFIdentificaCliente", Qt::Key_Escape, true, T::mrCancel},
        {"TFIdentificaCliente", Qt::Key_F12, true, T::mrNone, "editCpfCnpj"},
        {"TFIdentificaCliente", Qt::Key_F2, false, T::mrNone},
        {"TFImportaCliente", Qt::Key_Escape, true, T::mrCancel},
        {"TFImportaCliente", Qt::Key_Down, true, T::mrNone, "Grade"},
        {"TFImportaCliente", Qt::Key_F2, true, T::mrNone},
        {"TFImportaProduto", Qt::Key_Escape, true, T::mrCancel},
        {"TFImportaProduto", Qt::Key_Up, true, T::mrNone, "Grade"},
        {"TFImportaProduto", Qt::Key_F12, true, T::mrNone}, // F12 without a product stays
        {"TFImportaProduto", Qt::Key_Return, false, T::mrNone},
        {"TFrmF3Dav", Qt::Key_Escape, true, T::mrCancel},
        {"TFrmF3Dav", Qt::Key_F12, false, T::mrNone},
        {"TFrmF3Dav", Qt::Key_Down, true, T::mrNone, "Grade"},
        {"TFrmF3Dav", Qt::Key_Enter, true, T::mrNone, "NumeroDAV"}, // no number: stays
        {"TFrmOperacoes", Qt::Key_Escape, true, T::mrCancel},
        {"TFrmOperacoes", Qt::Key_F12, false, T::mrNone},
        {"TFLoginGerenteSupervisor", Qt::Key_Escape, true, T::mrCancel},
        {"TFLoginGerenteSupervisor", Qt::Key_F12, true, T::mrOk}, // closes; LoginOK says the rest
        {"TFValorReal", Qt::Key_Escape, true, T::mrCancel},
        {"TFValorReal", Qt::Key_F12, true, T::mrOk},
        {"TFValorReal", Qt::Key_Return, false, T::mrNone},
        {"TFEncerraMovimento", Qt::Key_Escape, true, T::mrCancel},
        {"TFEncerraMovimento", Qt::Key_F12, true, T::mrNone}, // no open session
        {"TFIniciaMovimento", Qt::Key_Escape, true, T::mrCancel},
        {"TFIniciaMovimento", Qt::Key_F12, true, T::mrNone, "Senha"}, // no login
        {"TFMovimentoAberto", Qt::Key_Escape, true, T::mrCancel},
        {"TFMovimentoAberto", Qt::Key_F12, true, T::mrNone, "Senha"},
    };
    for (const Caso& caso : casos) {
        // Because all rows share one test, every failure is labelled with the dialog and the key
        // code in hex, e.g. Qt::Key_Escape (0x01000000) prints as 1000000.
        SCOPED_TRACE(QString("%1 tecla %2").arg(caso.dialogo).arg(caso.tecla, 0, 16).toStdString());
        const std::unique_ptr<TelaDialogo> dialogo = Cria(caso.dialogo);
        // The return value and the modal result are checked separately: TFrmCarregaVendas with F12
        // must report the key as used yet stay open with mrNone.
        EXPECT_EQ(dialogo->TeclaPressionada(caso.tecla, Qt::NoModifier), caso.usada);
        EXPECT_EQ(dialogo->ModalResult(), caso.resultado);
        // Foco() is compared as a string against the row's name, e.g. editCpfCnpj after F12 on an
        // empty TFIdentificaCliente, showing where the dialog sends the operator.
        if (caso.foco) {
            EXPECT_EQ(dialogo->Foco(), caso.foco);
        }
    }
}
