/*
 * Builds the product search on JanelaPesquisa. Search-kind options and an in-stock box sit beside
 * the search box. The current product's description and price appear in large text, above the
 * highlighted grid and the count. Filter clicks go straight to the view-model. Atualiza copies its
 * state back, then lets the base refresh the box and the row.
 */
#include "gui/checkout/dialogos/ImportaProdutoView.h"

#include "checkout/dialogos/TFImportaProduto.h"
#include "gui/app/InteracaoQt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFImportaProduto, ImportaProdutoView)

ImportaProdutoView::ImportaProdutoView(TFImportaProduto& tela, QWidget* pai)
    : JanelaPesquisa(tela, TFImportaProduto::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriaFiltros());

    auto* atual = new QHBoxLayout;
    m_descricao = Rotulo("labelDescricao");
    m_valor = Rotulo("labelValor");
    for (QLabel* rotulo : {m_descricao, m_valor})
        rotulo->setStyleSheet("font-size: 20pt; font-weight: bold; color: #1a3d7c;");
    atual->addWidget(m_descricao, 1);
    atual->addWidget(m_valor);
    layout->addLayout(atual);

    // true draws the current row in Arial 12 on the tooltip colour.
    layout->addWidget(GradeResultados(true), 1);

    m_registros = Rotulo("PanelRegistros");
    layout->addLayout(LinhaConfirmaCancela(m_tela, m_registros));

    AplicaCorJanela();
    resize(800, 560);
    Vincula();
}

QWidget* ImportaProdutoView::CriaFiltros() {
    auto* filtros = new QWidget(this);
    auto* layout = new QHBoxLayout(filtros);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* tipo = new QGroupBox("Tipo de Pesquisa", filtros);
    auto* tipoLayout = new QVBoxLayout(tipo);
    m_tipos = new QButtonGroup(this);
    // Each button's id is its index in TiposPesquisa, so the group's id and TipoPesquisa are the
    // same number; the names run TipoPesquisa0, TipoPesquisa1 and so on.
    for (int i = 0; i < TFImportaProduto::TiposPesquisa().size(); ++i) {
        auto* opcao = new QRadioButton(TFImportaProduto::TiposPesquisa().at(i), tipo);
        opcao->setObjectName(QString("TipoPesquisa%1").arg(i));
        m_tipos->addButton(opcao, i);
        tipoLayout->addWidget(opcao);
    }
    layout->addWidget(tipo);

    auto* pesquisa = new QGroupBox("Pesquisa", filtros);
    auto* pesquisaLayout = new QVBoxLayout(pesquisa);
    auto* linha = new QHBoxLayout;
    linha->addWidget(CampoLocaliza(pesquisa), 1);
    linha->addWidget(BotaoLocaliza("Pesquisar (F2)"));
    pesquisaLayout->addLayout(linha);
    m_estoque = new QCheckBox("Apenas Itens em Estoque", pesquisa);
    m_estoque->setObjectName("ApenasEstoque");
    pesquisaLayout->addWidget(m_estoque);
    layout->addWidget(pesquisa, 1);

    // idClicked and clicked fire only on user clicks, so Atualiza can set these widgets without
    // blockers.
    connect(m_tipos, &QButtonGroup::idClicked, &m_tela, &TFImportaProduto::DefineTipoPesquisa);
    connect(m_estoque, &QCheckBox::clicked, &m_tela, &TFImportaProduto::DefineApenasEstoque);
    return filtros;
}

void ImportaProdutoView::Atualiza() {
    // button returns null for an id with no option, such as -1, which leaves the checked option
    // unchanged.
    if (QAbstractButton* tipo = m_tipos->button(m_tela.TipoPesquisa()))
        tipo->setChecked(true);
    m_estoque->setChecked(m_tela.ApenasEstoque());
    m_descricao->setText(m_tela.labelDescricao());
    m_valor->setText(m_tela.labelValor());
    m_registros->setText(m_tela.PanelRegistros);
    JanelaPesquisa::Atualiza();
}
