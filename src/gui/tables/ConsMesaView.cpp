/*
 * Builds a dialog with one tab for each in-memory table of TFrmConsMesa (Mesa, Comanda and the
 * pending digital menu). Each tab holds a grid that selects whole rows and a footer label that
 * shows the row count. The footer is refreshed when its model resets or gains rows. Selecting a
 * row writes that row into LinhaAtual, and a double click passes the tab index and the row to
 * Escolhe. Switching tabs stores the tab in Aba and clears LinhaAtual to -1.
 */
#include "gui/tables/ConsMesaView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmConsMesa.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmConsMesa, ConsMesaView)

ConsMesaView::ConsMesaView(TFrmConsMesa& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmConsMesa::Caption, pai), m_tela(tela) {
    resize(700, 500);
    auto* layout = new QVBoxLayout(this);
    auto* abas = new QTabWidget(this);
    // The order of this list sets the tab index i that Escolhe receives: 0 Mesa, 1 Comanda, 2
    // pending digital menu.
    const QList<QPair<QString, TabelaMemoria*>> tabelas{
        {"Mesa", &tela.Mesa}, {"Comanda", &tela.Comanda}, {"Cardápio Digital (Pendentes)", &tela.Cardapio}};
    for (int i = 0; i < tabelas.size(); ++i) {
        auto* pagina = new QWidget(abas);
        auto* v = new QVBoxLayout(pagina);
        auto* grade = new QTableView(pagina);
        grade->setModel(tabelas[i].second);
        grade->setAlternatingRowColors(true);
        grade->setStyleSheet(
            "QTableView { alternate-background-color: #E8F3FF; } "
            "QTableView::item:selected { background: #88C4FF; color: black; font-weight: bold; }");
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->verticalHeader()->setDefaultSectionSize(30);
        auto* rodape = new QLabel(pagina);
        v->addWidget(grade);
        v->addWidget(rodape);
        abas->addTab(pagina, tabelas[i].first);
        // Captures the label and the model by pointer, so the same callable can serve both signals
        // below.
        auto atualizaRodape = [rodape, modelo = tabelas[i].second] {
            rodape->setText(TFrmConsMesa::Rodape(modelo->rowCount()));
        };
        // Called once now so the footer shows the starting count before any model signal arrives.
        atualizaRodape();
        connect(tabelas[i].second, &QAbstractItemModel::modelReset, rodape, atualizaRodape);
        connect(tabelas[i].second, &QAbstractItemModel::rowsInserted, rodape, atualizaRodape);
        connect(grade, &QTableView::doubleClicked, this,
                [this, i](const QModelIndex& indice) { m_tela.Escolhe(i, indice.row()); });
        connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) { m_tela.LinhaAtual = atual.row(); });
    }
    // LinhaAtual drops to -1 because the selected row belonged to the grid of the tab being left.
    connect(abas, &QTabWidget::currentChanged, this, [this](int aba) {
        m_tela.Aba = aba;
        m_tela.LinhaAtual = -1;
    });
    layout->addWidget(abas);
}
