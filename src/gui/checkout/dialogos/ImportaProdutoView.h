#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class TFImportaProduto;

// "Pesquisa de produto": search kinds, the stock option, the search box, the
// current product in large letters, the grid, the count and the buttons.
class ImportaProdutoView : public JanelaDialogo {
    Q_OBJECT
public:
    ImportaProdutoView(TFImportaProduto& tela, QWidget* pai = nullptr);

protected:
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    QWidget* CriaFiltros();

    TFImportaProduto& m_tela;
    QButtonGroup* m_tipos;
    QCheckBox* m_estoque;
    QLineEdit* m_localiza;
    QLabel* m_descricao;
    QLabel* m_valor;
    QLabel* m_registros;
    QTableView* m_grade;
};
