#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmOperador;

// "Usuário do Sistema": the active users, the password and "Acessar".
class OperadorView : public JanelaMesa {
    Q_OBJECT
public:
    explicit OperadorView(TFrmOperador& tela, QWidget* pai = nullptr);

private:
    TFrmOperador& m_tela;
};
