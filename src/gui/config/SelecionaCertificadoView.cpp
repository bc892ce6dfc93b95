/*
 * Shows the certificate chooser as a read-only, single-row-selection table over the screen's list
 * model, under a header whose text is set once at construction. Row changes, double clicks and
 * keys are forwarded to TFrmSelecionaCertificado, which handles the choice.
 */
#include "gui/config/SelecionaCertificadoView.h"

#include "config/TFrmSelecionaCertificado.h"
#include "gui/app/InteracaoQt.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmSelecionaCertificado, SelecionaCertificadoView)

SelecionaCertificadoView::SelecionaCertificadoView(TFrmSelecionaCertificado& tela, QWidget* pai)
    : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmSelecionaCertificado");
    setWindowTitle(TFrmSelecionaCertificado::Caption);
    resize(760, 360);
    auto* layout = new QVBoxLayout(this);
    m_cabecalho = new QLabel(m_tela.Cabecalho(), this);
    m_cabecalho->setObjectName("Cabecalho");
    layout->addWidget(m_cabecalho);
    m_lista = new QTableView(this);
    m_lista->setObjectName("Lista");
    m_lista->setModel(&m_tela.Lista());
    m_lista->setAlternatingRowColors(true);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->horizontalHeader()->setStretchLastSection(true);
    m_lista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_lista);
    // Row 0 is selected before the row signal is connected, so this initial selection is not
    // reported to DefineLinhaAtual.
    if (m_tela.Lista().rowCount() > 0)
        m_lista->selectRow(0);
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { m_tela.DefineLinhaAtual(atual.row()); });
    connect(m_lista, &QTableView::doubleClicked, this, [this] { m_tela.Confirma(); });
}

void SelecionaCertificadoView::keyPressEvent(QKeyEvent* evento) {
    // Only keys the screen does not handle reach the dialog's default handling.
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}
