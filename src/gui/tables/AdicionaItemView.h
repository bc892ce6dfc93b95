#pragma once

#include "gui/tables/JanelaMesa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TFrmAdicionaItem;

// The order screen of a table: code, quantity, price, waiter, the add button, the
// table's lines and the function buttons F1..F7 (large, for a finger too).
class AdicionaItemView : public JanelaMesa {
    Q_OBJECT
public:
    explicit AdicionaItemView(TFrmAdicionaItem& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;
    void Copia() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TFrmAdicionaItem& m_tela;
    QLineEdit *m_codigo, *m_descricao, *m_quantidade, *m_valor, *m_total, *m_comanda;
    QComboBox* m_garcom;
    QTableView* m_grade;
    QLabel* m_consumo;
    QList<QWidget*> m_entrada;
};
