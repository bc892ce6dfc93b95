#include "checkout/TFSenhaDiaria.h"

void TFSenhaDiaria::DefineSenha(const QString& texto) {
    Senha = texto.left(TamanhoMaximo);
    emit Alterada();
}

void TFSenhaDiaria::Cancela() {
    Senha.clear();
    Fecha(mrCancel);
}

bool TFSenhaDiaria::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        Confirma();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Cancela();
        return true;
    }
    return false;
}
