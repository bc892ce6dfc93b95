/*
 * Declares the advance-payment window, a JanelaMesa that overrides Atualiza, Copia and the event
 * filter and holds its TFrmAdiantamento by reference together with the widgets those overrides
 * read and write.
 */
#pragma once

#include "gui/tables/JanelaMesa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TFrmAdiantamento;

// "Lançar Antecipação de Pagamento": name, value, payment form, the table's advances.
class AdiantamentoView : public JanelaMesa {
    Q_OBJECT
public:
    explicit AdiantamentoView(TFrmAdiantamento& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;
    void Copia() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TFrmAdiantamento& m_tela;
    QLineEdit *m_nome, *m_valor;
    QComboBox* m_forma;
    QTableView* m_grade;
    QLabel *m_total, *m_rodape;
};
