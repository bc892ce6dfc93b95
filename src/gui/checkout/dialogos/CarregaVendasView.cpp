/*
 * Builds the batch DAV import window over TFrmCarregaVendas. The filters and the select-all box
 * push each user change into the view-model, and the grid shows its cdsDAV model. Atualiza copies
 * the view-model's state back on every change it signals. Double-clicking a row asks the
 * view-model to toggle that row, and the Confirmar/Cancela row comes from JanelaDialogo with the
 * record count on its left.
 */
#include "gui/checkout/dialogos/CarregaVendasView.h"

#include "checkout/dialogos/TFrmCarregaVendas.h"
#include "gui/app/InteracaoQt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmCarregaVendas, CarregaVendasView)

namespace {

QDateEdit* CampoData(const QString& nome, QWidget* pai) {
    auto* data = new QDateEdit(pai);
    data->setObjectName(nome);
    data->setDisplayFormat("dd/MM/yyyy");
    data->setCalendarPopup(true);
    return data;
}

} // namespace

CarregaVendasView::CarregaVendasView(TFrmCarregaVendas& tela, QWidget* pai)
    : JanelaDialogo(tela, TFrmCarregaVendas::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    auto* campos = new QFormLayout;
    m_filtro = new QComboBox(this);
    m_filtro->setObjectName("FiltroForma");
    campos->addRow("Filtro Por Forma de Pagamento", m_filtro);
    filtros->addLayout(campos, 1);
    m_inicial = CampoData("DataInicial", this);
    m_final = CampoData("DataFinal", this);
    auto* datas = new QFormLayout;
    datas->addRow("Data Inicial", m_inicial);
    datas->addRow("Data Final", m_final);
    filtros->addLayout(datas);
    layout->addLayout(filtros);

    m_todos = new QCheckBox("Marcar todos", this);
    m_todos->setObjectName("MarcaTodos");
    layout->addWidget(m_todos);
    m_grade = Grade(m_tela.cdsDAV);
    // Column 2 takes the spare width; the last column stops stretching, which Grade turns on by
    // default.
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_grade, 1);

    m_registros = Rotulo("PanelRegistros");
    layout->addLayout(LinhaConfirmaCancela(m_tela, m_registros));

    connect(m_filtro, &QComboBox::activated, &m_tela, &TFrmCarregaVendas::DefineFiltroForma);
    connect(m_inicial, &QDateEdit::dateChanged, &m_tela, &TFrmCarregaVendas::DefineDataInicial);
    connect(m_final, &QDateEdit::dateChanged, &m_tela, &TFrmCarregaVendas::DefineDataFinal);
    connect(m_final, &QDateEdit::editingFinished, &m_tela, &TFrmCarregaVendas::SaiDataFinal);
    connect(m_todos, &QCheckBox::clicked, &m_tela, &TFrmCarregaVendas::DefineMarcaTodos);
    // Only the row number is passed, so a double-click on any column toggles the same row.
    connect(m_grade, &QTableView::doubleClicked, &m_tela,
            [this](const QModelIndex& indice) { m_tela.AlternaSelecao(indice.row()); });
    resize(860, 520);
    Vincula();
}

void CarregaVendasView::Atualiza() {
    // setDate emits dateChanged, so without these blockers each refresh would call
    // DefineDataInicial and DefineDataFinal again. The check box needs none, because setChecked
    // does not emit clicked.
    const QSignalBlocker b1(m_filtro), b2(m_inicial), b3(m_final);
    // Only the counts are compared: 3 items against 4 forms rebuilds the list, while equal counts
    // keep the current texts.
    if (m_filtro->count() != m_tela.FiltroFormas.size()) {
        m_filtro->clear();
        m_filtro->addItems(m_tela.FiltroFormas);
    }
    m_filtro->setCurrentIndex(m_tela.FiltroForma());
    m_inicial->setDate(m_tela.DataInicial());
    m_final->setDate(m_tela.DataFinal());
    m_todos->setChecked(m_tela.MarcaTodos());
    m_registros->setText(m_tela.PanelRegistros);
}
