#pragma once

#include "gui/tables/JanelaMesa.h"

class TFrmTransfere;

// "Transfere Mesa": "Da Mesa", "Para Mesa", "Concluir" and "Fechar".
class TransfereView : public JanelaMesa {
    Q_OBJECT
public:
    explicit TransfereView(TFrmTransfere& tela, QWidget* pai = nullptr);

private:
    TFrmTransfere& m_tela;
};
