/*
 * Shows one large button per option of TFrmOpcoes, four per row, and a click passes that option's
 * index to Escolhe. For example, option 5 lands at row 1, column 1.
 */
#include "gui/tables/OpcoesView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmOpcoes.h"

#include <QGridLayout>
#include <QPushButton>

PDV_REGISTRA_TELA(TFrmOpcoes, OpcoesView)

OpcoesView::OpcoesView(TFrmOpcoes& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmOpcoes::Caption, pai), m_tela(tela) {
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < tela.Opcoes.size(); ++i) {
        auto* tile = Botao(tela.Legenda(i), this);
        tile->setMinimumSize(180, 70);
        connect(tile, &QPushButton::clicked, this, [this, i] { m_tela.Escolhe(i); });
        layout->addWidget(tile, i / 4, i % 4);
    }
}
