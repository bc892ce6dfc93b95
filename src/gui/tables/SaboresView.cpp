/*
 * Flavour list of TFrmSabores: each row shows a check mark, the description and the price,
 * followed by a footer from Rodape and the buttons "Novo" and "Fechar". A click calls Alterna with
 * the row and then sets the mark from Sabores[i].marcada, so the view-model alone decides the
 * state. "Fechar" rejects the dialog, which through JanelaMesa records mrCancel unless a result
 * was already set.
 */
#include "gui/tables/SaboresView.h"

#include "Util/Biblioteca.h"
#include "gui/app/InteracaoQt.h"
#include "tables/TFrmOpcoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmSabores, SaboresView)

SaboresView::SaboresView(TFrmSabores& tela, QWidget* pai)
    : JanelaMesa(tela, tela.Caption, pai), m_tela(tela) {
    resize(480, 520);
    auto* layout = new QVBoxLayout(this);
    auto* lista = new QListWidget(this);
    lista->setStyleSheet("QListWidget::item { min-height: 40px; }");
    for (const auto& s : tela.Sabores) {
        auto* item = new QListWidgetItem(s.descricao + "   " + FormatFloat("#,##0.00", s.valor), lista);
        item->setCheckState(Qt::Unchecked);
        // The flags leave out ItemIsUserCheckable, so the box cannot be toggled directly; only
        // Alterna and the line below change it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    layout->addWidget(lista);
    layout->addWidget(new QLabel(tela.Rodape(), this));
    // The row index equals the index in Sabores because the items were added in that order.
    auto alterna = [this, lista](QListWidgetItem* item) {
        const int i = lista->row(item);
        m_tela.Alterna(i);
        item->setCheckState(m_tela.Sabores[i].marcada ? Qt::Checked : Qt::Unchecked);
    };
    connect(lista, &QListWidget::itemDoubleClicked, this, alterna);
    connect(lista, &QListWidget::itemClicked, this, alterna);
    auto* botoes = new QHBoxLayout;
    auto* novo = Botao("Novo", this);
    auto* fechar = Botao("Fechar", this);
    botoes->addWidget(novo);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    connect(novo, &QPushButton::clicked, this, [this] { m_tela.Novo(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}
