#pragma once

#include "gui/checkout/dialogos/JanelaEntrada.h"

class QComboBox;
class QLineEdit;
class TFDescontoAcrescimo;

// "Desconto ou Acréscimo": the choice list, the value field, Confirmar and Cancela.
class DescontoAcrescimoView : public JanelaEntrada {
    Q_OBJECT
public:
    DescontoAcrescimoView(TFDescontoAcrescimo& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TFDescontoAcrescimo& m_tela;
    QComboBox* m_operacao;
    QLineEdit* m_entrada;
};
