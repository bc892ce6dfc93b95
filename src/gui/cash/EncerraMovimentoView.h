/*
 * Declares the closing-of-shift window over TFEncerraMovimento, holding the widgets that Copia
 * reads and Atualiza rewrites.
 */
#pragma once

#include "gui/cash/JanelaCaixa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TFEncerraMovimento;

// "Encerra Movimento de Caixa": closing entries and the manager's confirmation.
class EncerraMovimentoView : public JanelaCaixa {
    Q_OBJECT
public:
    explicit EncerraMovimentoView(TFEncerraMovimento& tela, QWidget* pai = nullptr);

protected:
    void Copia() override;
    bool Enter(const QString& controle) override;
    // Watches the value field to notice a Tab out of it.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Refreshes the total, the value and the hidden first column from the model.
    void Atualiza();
    TFEncerraMovimento& m_tela;
    QComboBox* m_tipo;
    QLineEdit* m_valor;
    QTableView* m_entradas;
    QLabel* m_total;
    QComboBox* m_gerente;
    QLineEdit* m_senha;
};
