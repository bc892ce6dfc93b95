/*
 * Declares the value window over a TFValorReal, which it holds by reference along with its two
 * edit lines.
 */
#pragma once

#include "gui/cash/JanelaCaixa.h"

class QLineEdit;
class TFValorReal;

// The value window of withdrawals and supplies.
class ValorRealView : public JanelaCaixa {
    Q_OBJECT
public:
    explicit ValorRealView(TFValorReal& tela, QWidget* pai = nullptr);

protected:
    void Copia() override;

private:
    TFValorReal& m_tela;
    QLineEdit* m_descricao;
    QLineEdit* m_valor;
};
