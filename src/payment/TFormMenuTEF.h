#pragma once

#include "payment/DialogoTEF.h"

#include <QStringList>

// The TEF client's option menu: a list of options with "&OK", "Cancelar" and, when the
// client allows it, "Voltar". OK (ModalResult mrOk) leaves the chosen option in
// ItemSelecionado (0 first); "Cancelar" or Esc cancels; "Voltar" closes with mrVoltar.
// With UsaTeclasAtalho a digit key selects the option that begins with it ("1 - ...").
class TFormMenuTEF : public DialogoTEF {
    Q_OBJECT
    Q_PROPERTY(QStringList Opcoes MEMBER Opcoes NOTIFY Alterada)
    Q_PROPERTY(int ItemSelecionado MEMBER ItemSelecionado NOTIFY Alterada)
public:
    explicit TFormMenuTEF(QObject* pai = nullptr);

    void Seleciona(int item);
    void OK() override;

    QStringList Opcoes;
    int ItemSelecionado = 0;
    bool UsaTeclasAtalho = false;

protected:
    bool TeclaDoDialogo(int tecla) override;
};
