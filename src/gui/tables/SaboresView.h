#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmSabores;

// The flavour choice: a list with check marks, "Novo" and "Fechar".
class SaboresView : public JanelaMesa {
    Q_OBJECT
public:
    explicit SaboresView(TFrmSabores& tela, QWidget* pai = nullptr);

private:
    TFrmSabores& m_tela;
};
