#pragma once

#include "gui/checkout/dialogos/JanelaPesquisa.h"

class TFImportaCliente;

// "Pesquisa de cliente": "Procura por:" with its button, the customers grid,
// Confirmar and Cancela.
class ImportaClienteView : public JanelaPesquisa {
    Q_OBJECT
public:
    ImportaClienteView(TFImportaCliente& tela, QWidget* pai = nullptr);
};
