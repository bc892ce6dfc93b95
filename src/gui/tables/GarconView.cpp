/*
 * Lists the waiters' names of TFrmGarcon in a list with tall rows. Activating a row (Enter or
 * double click) or a single click passes the current row to Escolhe, so row indexes follow the
 * order of Garcons.
 */
#include "gui/tables/GarconView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmGarcon.h"

#include <QListWidget>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmGarcon, GarconView)

GarconView::GarconView(TFrmGarcon& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmGarcon::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* lista = new QListWidget(this);
    lista->setStyleSheet("QListWidget::item { min-height: 40px; }");
    for (const auto& g : tela.Garcons)
        lista->addItem(g.second);
    layout->addWidget(lista);
    connect(lista, &QListWidget::itemActivated, this, [this, lista] { m_tela.Escolhe(lista->currentRow()); });
    connect(lista, &QListWidget::itemClicked, this, [this, lista] { m_tela.Escolhe(lista->currentRow()); });
    // Focus starts on the list so the arrow keys and Enter work at once.
    lista->setFocus();
}
