/*
 * Typed text is cut to TamanhoMaximo characters, Cancela clears it before closing, and Enter or
 * Return closes with OK.
 */
#include "checkout/TFSenhaDiaria.h"

void TFSenhaDiaria::DefineSenha(const QString& texto) {
    Senha = texto.left(TamanhoMaximo);
    emit Alterada();
}

void TFSenhaDiaria::Cancela() {
    Senha.clear();
    Fecha(mrCancel);
}

bool TFSenhaDiaria::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return TelaDialogo::TeclaPressionada(tecla, modificadores);
    Confirma();
    return true;
}
