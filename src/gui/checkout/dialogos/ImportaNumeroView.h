#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class QLabel;
class QLineEdit;
class TFImportaNumero;

// The number dialog's window: prompt, whole-number field, Confirmar and Cancela.
class ImportaNumeroView : public JanelaDialogo {
    Q_OBJECT
public:
    ImportaNumeroView(TFImportaNumero& tela, QWidget* pai = nullptr);

protected:
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    TFImportaNumero& m_tela;
    QLabel* m_rotulo;
    QLineEdit* m_entrada;
};
