#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class TFrmOperacoes;

// "Menu Operações": one large panel per entry, pressed by click or by its key.
class OperacoesView : public JanelaDialogo {
    Q_OBJECT
public:
    OperacoesView(TFrmOperacoes& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override {}
};
