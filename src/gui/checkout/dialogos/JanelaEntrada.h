#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class TelaEntrada;

// The window of a one-value dialog: its field EditEntrada follows the view-model
// both ways, and Enter in it confirms.
class JanelaEntrada : public JanelaDialogo {
    Q_OBJECT
public:
    JanelaEntrada(TelaEntrada& tela, const QString& titulo, QWidget* pai);

protected:
    // Creates the field; the derived constructor calls it where the field stands
    // among the others (the order Enter moves along), before Vincula.
    QLineEdit* CriaEntrada();
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    TelaEntrada& m_tela;
    QLineEdit* m_entrada = nullptr;
};
