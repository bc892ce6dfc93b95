#pragma once

#include "gui/checkout/dialogos/JanelaPesquisa.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class TFImportaProduto;

// "Pesquisa de produto": search kinds, the stock option, the search box, the
// current product in large letters, the grid, the count and the buttons.
class ImportaProdutoView : public JanelaPesquisa {
    Q_OBJECT
public:
    ImportaProdutoView(TFImportaProduto& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;

private:
    QWidget* CriaFiltros();

    TFImportaProduto& m_tela;
    QButtonGroup* m_tipos;
    QCheckBox* m_estoque;
    QLabel* m_descricao;
    QLabel* m_valor;
    QLabel* m_registros;
};
