/*
 * Builds the pending DAV list over TFrmF3Dav's Grade model, with a number field and
 * Carregar/Cancela buttons. The field and the grid's current row go to the view-model as they
 * change. Atualiza writes the number, the count and the row back.
 */
#include "gui/checkout/dialogos/F3DavView.h"

#include "checkout/dialogos/TFrmF3Dav.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmF3Dav, F3DavView)

F3DavView::F3DavView(TFrmF3Dav& tela, QWidget* pai)
    : JanelaDialogo(tela, TFrmF3Dav::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    m_grade = Grade(m_tela.Grade);
    // Column 2 takes the spare width instead of the last one.
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_grade, 1);
    m_registros = Rotulo("PanelRegistros");
    layout->addWidget(m_registros);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel("Nº do DAV", this));
    m_numero = new QLineEdit(this);
    m_numero->setObjectName("NumeroDAV");
    rodape->addWidget(m_numero);
    rodape->addStretch();
    QPushButton* carrega = Botao("Carregar (Enter)", "btnCarrega");
    QPushButton* cancela = Botao("Cancela (ESC)", "btnCancela");
    rodape->addWidget(carrega);
    rodape->addWidget(cancela);
    layout->addLayout(rodape);

    connect(m_numero, &QLineEdit::textEdited, &m_tela, &TFrmF3Dav::DefineNumeroDAV);
    // Row changes from keys, clicks or SelecionaLinha all reach the view-model; SelecionaLinha
    // skips the row already current.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, &m_tela,
            [this](const QModelIndex& linha) { m_tela.DefineLinhaAtual(linha.row()); });
    connect(carrega, &QPushButton::clicked, &m_tela, &TFrmF3Dav::Carrega);
    connect(cancela, &QPushButton::clicked, &m_tela, &TFrmF3Dav::Cancela);
    resize(760, 460);
    Vincula();
}

// This answers true for every control, so Enter outside a focused button always loads. It never
// reaches TeclaPressionada and never moves focus.
bool F3DavView::Enter(const QString&) {
    m_tela.Carrega();
    return true;
}

void F3DavView::Atualiza() {
    MostraTexto(m_numero, m_tela.NumeroDAV());
    m_registros->setText(m_tela.PanelRegistros);
    SelecionaLinha(m_grade, m_tela.LinhaAtual());
}
