#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmOpcoes;

// "Opções do ítem": one large tile per option.
class OpcoesView : public JanelaMesa {
    Q_OBJECT
public:
    explicit OpcoesView(TFrmOpcoes& tela, QWidget* pai = nullptr);

private:
    TFrmOpcoes& m_tela;
};
