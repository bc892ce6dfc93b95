/*
 * Option menu for the TEF client: arrow and digit keys move the selection through Seleciona, and
 * OK closes with mrOk only while the selection points at an existing option.
 */
#include "payment/TFormMenuTEF.h"

TFormMenuTEF::TFormMenuTEF(QObject* pai) : DialogoTEF(pai) {
    setObjectName("TFormMenuTEF");
    DefineFoco("Opcoes");
}

void TFormMenuTEF::Seleciona(int item) {
    // Keeps ItemSelecionado inside Opcoes, so Up on the first option or Down on the last does
    // nothing, and emits no signal when the index is unchanged.
    if (item < 0 || item >= Opcoes.size() || item == ItemSelecionado)
        return;
    ItemSelecionado = item;
    emit Alterada();
}

void TFormMenuTEF::OK() {
    if (ItemSelecionado >= 0 && ItemSelecionado < Opcoes.size())
        Fecha(mrOk);
}

bool TFormMenuTEF::TeclaDoDialogo(int tecla) {
    switch (tecla) {
    case Qt::Key_Up:
        Seleciona(ItemSelecionado - 1);
        return true;
    case Qt::Key_Down:
        Seleciona(ItemSelecionado + 1);
        return true;
    default:
        break;
    }
    if (UsaTeclasAtalho && tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
        const QString prefixo = QString::number(tecla - Qt::Key_0) + " - ";
        for (int i = 0; i < Opcoes.size(); ++i)
            if (Opcoes[i].trimmed().startsWith(prefixo)) {
                Seleciona(i);
                return true;
            }
        // A digit that matches no option is still reported as handled, so it goes no further.
        return true;
    }
    return false;
}
