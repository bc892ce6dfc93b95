/*
 * Esc cancels and Return or keypad Enter confirms; Voltar closes only while its button is on.
 */
#include "payment/DialogoTEF.h"

void DialogoTEF::Voltar() {
    if (BotaoVoltar)
        Fecha(mrVoltar);
}

bool DialogoTEF::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_Escape:
        Cancelar();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OK();
        return true;
    default:
        return TeclaDoDialogo(tecla);
    }
}
