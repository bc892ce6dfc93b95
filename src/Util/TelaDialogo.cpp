/*
 * Key handling of the dialog bases: Esc cancels through the virtual Cancela, Up or Down sends
 * focus to "Grade", and F12 confirms, with other keys passed to the base class.
 */
#include "Util/TelaDialogo.h"

bool TelaDialogo::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_Escape)
        return false;
    Cancela();
    return true;
}

bool TelaDialogo::SetaParaGrade(int tecla) {
    if (tecla != Qt::Key_Up && tecla != Qt::Key_Down)
        return false;
    PedeFoco("Grade");
    return true;
}

bool TelaConfirmacao::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    if (tecla != Qt::Key_F12)
        return TelaDialogo::TeclaPressionada(tecla, modificadores);
    Confirma();
    return true;
}
