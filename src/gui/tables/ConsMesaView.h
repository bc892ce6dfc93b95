#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmConsMesa;

// "Mapa Geral": one grid per tab, a double click opens the table.
class ConsMesaView : public JanelaMesa {
    Q_OBJECT
public:
    explicit ConsMesaView(TFrmConsMesa& tela, QWidget* pai = nullptr);

private:
    TFrmConsMesa& m_tela;
};
