/*
 * Lists cash sessions from TFrmMovimento between two dates in a read-only grid, with Atualizar,
 * Imprimir and a right-click Reimprimir Fechamento. Each action first copies the dates and the
 * selected row into the model through Copia. Keys go first to the model's TeclaPressionada, and
 * Escape ends in the model's Cancela. The file also registers JanelaRelatorio as the view of
 * Relatorio::Visualizacao.
 */
#include "gui/cash/MovimentoView.h"

#include "cash/TFrmMovimento.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"
#include "gui/relatorio/JanelaRelatorio.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// Both registrations in this file are linked through PDV_USA_TELA(MovimentoView), so the report
// preview needs no line of its own in RegistraTelas.
PDV_REGISTRA_TELA(TFrmMovimento, MovimentoView)
// The report preview opened by "Imprimir".
PDV_REGISTRA_TELA(Relatorio::Visualizacao, JanelaRelatorio)

namespace {

// Dates as "dd/mm/yyyy" and amounts as "#,##0.00".
class FormatoGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The locale Qt passes is ignored: amounts always use Brazilian Portuguese grouping, so 1234.5
    // shows as 1.234,50.
    QString displayText(const QVariant& valor, const QLocale&) const override {
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        // Only QDate and double values are formatted; any other type, QDateTime included, falls
        // back to toString.
        if (valor.typeId() == QMetaType::QDate)
            return valor.toDate().toString("dd/MM/yyyy");
        if (valor.typeId() == QMetaType::Double)
            return brasil.toString(valor.toDouble(), 'f', 2);
        return valor.toString();
    }
};

} // namespace

MovimentoView::MovimentoView(TFrmMovimento& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmMovimento");
    setWindowTitle(TFrmMovimento::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    m_inicial = new QDateEdit(m_tela.DataInicial, this);
    m_inicial->setObjectName("DataInicial");
    m_inicial->setCalendarPopup(true);
    m_inicial->setDisplayFormat("dd/MM/yyyy");
    m_final = new QDateEdit(m_tela.DataFinal, this);
    m_final->setObjectName("DataFinal");
    m_final->setCalendarPopup(true);
    m_final->setDisplayFormat("dd/MM/yyyy");
    auto* atualiza = Botao("Atualizar", "btnAtualiza", this);
    auto* imprimir = Botao("Imprimir", "btnImprimir", this);
    filtro->addWidget(new QLabel("Data Inical", this));
    filtro->addWidget(m_inicial);
    filtro->addWidget(new QLabel("Data Final", this));
    filtro->addWidget(m_final);
    filtro->addWidget(atualiza);
    filtro->addStretch();
    filtro->addWidget(imprimir);
    layout->addLayout(filtro);

    m_grade = new QTableView(this);
    m_grade->setObjectName("Grade");
    m_grade->setModel(&m_tela.Movimentos);
    // The delegate is parented to the grid, which deletes it.
    m_grade->setItemDelegate(new FormatoGrade(m_grade));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A right-click emits customContextMenuRequested instead of showing a default menu.
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grade);

    connect(atualiza, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Atualiza();
    });
    connect(imprimir, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Imprimir();
    });
    connect(m_grade, &QWidget::customContextMenuRequested, this, [this](const QPoint& ponto) {
        // The menu lives on the stack: exec blocks until an action is chosen or the menu is
        // dismissed, and the menu is destroyed afterwards.
        QMenu menu(this);
        menu.addAction("Reimprimir Fechamento", this, [this] {
            Copia();
            m_tela.ReimprimirFechamento();
        });
        // The point arrives in viewport coordinates, so it is mapped from the viewport rather than
        // from the grid.
        menu.exec(m_grade->viewport()->mapToGlobal(ponto));
    });
    resize(900, 500);
}

void MovimentoView::Copia() {
    m_tela.DataInicial = m_inicial->date();
    m_tela.DataFinal = m_final->date();
    // -1 when no row is current.
    m_tela.LinhaSelecionada = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : -1;
}

void MovimentoView::keyPressEvent(QKeyEvent* evento) {
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

// Escape and the close button reach the model's Cancela; QDialog::reject is not called here.
void MovimentoView::reject() {
    m_tela.Cancela();
}
