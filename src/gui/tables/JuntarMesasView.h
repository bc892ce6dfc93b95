#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmJuntarMesas;

// "Juntar Mesas": the tables separated by "/" and the destination.
class JuntarMesasView : public JanelaMesa {
    Q_OBJECT
public:
    explicit JuntarMesasView(TFrmJuntarMesas& tela, QWidget* pai = nullptr);

private:
    TFrmJuntarMesas& m_tela;
};
