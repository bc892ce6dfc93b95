#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class TFrmCarregaVendas;

// "Importa Venda dos DAVs Emitidos em Lote": payment filter, dates, select-all,
// the pre-sales grid (double-click ticks a row), the count and the buttons.
class CarregaVendasView : public JanelaDialogo {
    Q_OBJECT
public:
    CarregaVendasView(TFrmCarregaVendas& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;

private:
    TFrmCarregaVendas& m_tela;
    QComboBox* m_filtro;
    QDateEdit* m_inicial;
    QDateEdit* m_final;
    QCheckBox* m_todos;
    QLabel* m_registros;
    QTableView* m_grade;
};
