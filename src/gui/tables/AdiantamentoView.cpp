/*
 * Builds the advance-payment form on JanelaMesa for a TFrmAdiantamento: name, value and
 * payment-form fields, an Add button, a table on Lancamentos, a footer and a total. Copia pushes
 * the three fields into the view-model just before Adiciona runs, and Atualiza writes the
 * view-model back into the widgets and gives focus to the control Foco names. Delete in the table
 * removes the current row through Exclui.
 */
#include "gui/tables/AdiantamentoView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmAdiantamento.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmAdiantamento, AdiantamentoView)

AdiantamentoView::AdiantamentoView(TFrmAdiantamento& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmAdiantamento::Caption, pai), m_tela(tela) {
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    m_nome = new QLineEdit(this);
    m_nome->setObjectName("EditNome");
    m_valor = new QLineEdit(this);
    m_valor->setObjectName("EditValor");
    m_forma = new QComboBox(this);
    m_forma->setObjectName("FormaPagamento");
    // The casts give the initializer list one element type so the three widgets can share a loop.
    for (QWidget* w :
         {static_cast<QWidget*>(m_nome), static_cast<QWidget*>(m_valor), static_cast<QWidget*>(m_forma)})
        w->setMinimumHeight(40);
    campos->addRow("Nome", m_nome);
    campos->addRow("Valor", m_valor);
    campos->addRow("Forma de Pagamento", m_forma);
    layout->addLayout(campos);
    auto* adiciona = Botao("Adicionar", this);
    adiciona->setObjectName("botaoAdicionar");
    layout->addWidget(adiciona);
    m_grade = new QTableView(this);
    m_grade->setModel(&m_tela.Lancamentos);
    // The first column stays in the model but is hidden from view.
    m_grade->setColumnHidden(0, true);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grade->installEventFilter(this);
    layout->addWidget(m_grade, 1);
    m_rodape = new QLabel(this);
    m_total = new QLabel(this);
    m_total->setStyleSheet("font-size: 16pt; font-weight: bold;");
    layout->addWidget(m_rodape);
    layout->addWidget(m_total);
    auto* fechar = Botao("Fechar", this);
    fechar->setObjectName("botaoFechar");
    layout->addWidget(fechar);
    connect(adiciona, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Adiciona();
    });
    // Enter in the value box adds the entry like the button does; Enter in the name box only moves
    // on to the value.
    connect(m_valor, &QLineEdit::returnPressed, this, [this] {
        Copia();
        m_tela.Adiciona();
    });
    connect(m_nome, &QLineEdit::returnPressed, this, [this] { m_valor->setFocus(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    Atualiza();
}

void AdiantamentoView::Copia() {
    m_tela.EditNome = m_nome->text();
    m_tela.EditValor = m_valor->text();
    // The combo index is stored as is, so -1 means no payment form chosen.
    m_tela.FormaEscolhida = m_forma->currentIndex();
}

void AdiantamentoView::Atualiza() {
    m_nome->setText(m_tela.EditNome);
    m_valor->setText(m_tela.EditValor);
    // The combo is rebuilt only when its size differs from Formas, and then left with nothing
    // selected.
    if (m_forma->count() != m_tela.Formas.size()) {
        m_forma->clear();
        for (const auto& f : m_tela.Formas)
            m_forma->addItem(f.second);
        m_forma->setCurrentIndex(-1);
    }
    m_total->setText(m_tela.labelTotal);
    m_rodape->setText(m_tela.Rodape);
    // Focus is applied on every Atualiza, not only when Foco changes.
    if (QWidget* foco = findChild<QWidget*>(m_tela.Foco()))
        foco->setFocus();
}

bool AdiantamentoView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_grade && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // With no current cell, row() is -1 and is passed to Exclui unchanged.
        m_tela.Exclui(m_grade->currentIndex().row());
        return true;
    }
    return JanelaMesa::eventFilter(objeto, evento);
}
