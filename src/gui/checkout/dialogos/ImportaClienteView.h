#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class QLineEdit;
class QTableView;
class TFImportaCliente;

// "Pesquisa de cliente": "Procura por:" with its button, the customers grid,
// Confirmar and Cancela.
class ImportaClienteView : public JanelaDialogo {
    Q_OBJECT
public:
    ImportaClienteView(TFImportaCliente& tela, QWidget* pai = nullptr);

protected:
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    TFImportaCliente& m_tela;
    QLineEdit* m_localiza;
    QTableView* m_grade;
};
