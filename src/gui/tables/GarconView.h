#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmGarcon;

// "Selecione um Garçon": the waiters by nickname.
class GarconView : public JanelaMesa {
    Q_OBJECT
public:
    explicit GarconView(TFrmGarcon& tela, QWidget* pai = nullptr);

private:
    TFrmGarcon& m_tela;
};
