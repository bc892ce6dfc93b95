#pragma once

#include "gui/tables/JanelaMesa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;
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
    QLabel *m_consumo, *m_antecipado, *m_consumoComanda;
    QWidget* m_detalhes;
    QPlainTextEdit* m_memo;
    QListWidget* m_comandas;
    QTableView* m_gradeComanda;
    QListWidget *m_oferecidos, *m_escolhidos;
    QList<QWidget*> m_entrada;
    QString m_foco;
};
