#pragma once

#include "gui/checkout/dialogos/JanelaEntrada.h"

class QLabel;
class TFImportaNumero;

// The number dialog's window: prompt, whole-number field, Confirmar and Cancela.
class ImportaNumeroView : public JanelaEntrada {
    Q_OBJECT
public:
    ImportaNumeroView(TFImportaNumero& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;

private:
    TFImportaNumero& m_tela;
    QLabel* m_rotulo;
};
