/*
 * Builds the sales list dialog: date range, status and search filters, a document number field,
 * two stacked grids for sales and voided numbers, and a footer with totals and actions.
 * TFListaVendas holds plain fields for the dates, search text and selected row. Copia writes the
 * widgets into those fields before each action, and Atualiza writes them back after each Alterada.
 * Keys in the search field and the sales grid go first to TeclaNoControle, and other keys go to
 * TeclaPressionada.
 */
#include "gui/fiscal/ListaVendasView.h"

#include "app/Contexto.h"
#include "config/TParametrosSistema.h"
#include "fiscal/TFListaVendas.h"
#include "gui/app/InteracaoQt.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFListaVendas, ListaVendasView)

namespace {

// The selected row is filled with the selection colour and drawn in bold.
class LinhaSelecionada : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Text is always black. A selected row is bold, and its highlight colour comes from the
    // SELECAO parameter when a context exists.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        opcao->palette.setColor(QPalette::Text, Qt::black);
        if (opcao->state & QStyle::State_Selected) {
            opcao->font.setBold(true);
            const int valor = Contexto::Existe() ? ParametrosSistema().SELECAO : -1;
            // A negative or missing value keeps the style's highlight. Otherwise the low byte is
            // red, the next byte green and the third blue, e.g. 65280 gives pure green.
            if (valor >= 0)
                opcao->palette.setColor(QPalette::Highlight,
                                        QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF));
            // Selected text stays black so that it remains readable on the custom highlight.
            opcao->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }
};

// Both grids share this setup: whole single rows, read-only cells, columns stretched to fit so no
// horizontal scroll bar is needed, and context menus handled by the dialog.
QTableView* Grade(QAbstractItemModel& modelo, const QString& nome, QWidget* pai) {
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    grade->setModel(&modelo);
    grade->setItemDelegate(new LinhaSelecionada(grade));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    return grade;
}

} // namespace

ListaVendasView::ListaVendasView(TFListaVendas& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFListaVendas");
    setWindowTitle(m_tela.Caption());
    auto* layout = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    m_inicial = new QDateEdit(m_tela.DataInicial, this);
    m_inicial->setObjectName("DataInicial");
    m_inicial->setCalendarPopup(true);
    m_inicial->setDisplayFormat("dd/MM/yyyy");
    m_final = new QDateEdit(m_tela.DataFinal, this);
    m_final->setObjectName("DataFinal");
    m_final->setCalendarPopup(true);
    m_final->setDisplayFormat("dd/MM/yyyy");
    topo->addWidget(new QLabel("Data Inicial", this));
    topo->addWidget(m_inicial);
    topo->addWidget(new QLabel("Data Final", this));
    topo->addWidget(m_final);

    auto* caixaStatus = new QGroupBox("Status", this);
    auto* linhaStatus = new QHBoxLayout(caixaStatus);
    m_status = new QButtonGroup(this);
    const QStringList status = {"Emitidas", "Canceladas", "Rejeitados", "Inutilizadas", "Contingência"};
    for (int i = 0; i < status.size(); ++i) {
        auto* botao = new QRadioButton(status.at(i), caixaStatus);
        // The object name drops the accent, e.g. Contingência becomes rbContingencia.
        botao->setObjectName("rb" + QString(status.at(i)).replace("ê", "e"));
        botao->setChecked(i == 0);
        // Button ids are the list positions 0 to 4, which are later cast to TFListaVendas::Filtro.
        m_status->addButton(botao, i);
        linhaStatus->addWidget(botao);
    }
    // the filters on a line of their own: with the dates and the search they would not fit 1024 pixels
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(caixaStatus);

    auto* caixaPesquisa = new QGroupBox("Filtro de Pesquisa", this);
    auto* linhaPesquisa = new QHBoxLayout(caixaPesquisa);
    m_pesquisa = new QButtonGroup(this);
    auto* cfe = new QRadioButton("CF-e", caixaPesquisa);
    cfe->setChecked(true);
    auto* dav = new QRadioButton("DAV", caixaPesquisa);
    // Ids come from the screen's Pesquisa constants, so idClicked can cast them back directly.
    m_pesquisa->addButton(cfe, TFListaVendas::PesquisaCFe);
    m_pesquisa->addButton(dav, TFListaVendas::PesquisaDAV);
    linhaPesquisa->addWidget(cfe);
    linhaPesquisa->addWidget(dav);
    filtros->addWidget(caixaPesquisa);
    filtros->addStretch();
    topo->addWidget(new QLabel("Nº Dcto", this));
    m_texto = new QLineEdit(this);
    m_texto->setObjectName("editPesquisa");
    // The dialog filters this field's events to handle focus and keys.
    m_texto->installEventFilter(this);
    topo->addWidget(m_texto, 1);
    auto* atualiza = new QPushButton("Atualizar (F2)", this);
    atualiza->setObjectName("btnAtualiza");
    topo->addWidget(atualiza);
    layout->addLayout(topo);
    layout->addLayout(filtros);

    // Only one grid is shown at a time; Atualiza switches their visibility from
    // GradeInutilizadasVisivel.
    auto* grades = new QStackedLayout;
    m_grade = Grade(m_tela.Vendas, "Grade", this);
    m_grade->installEventFilter(this);
    m_gradeInutilizadas = Grade(m_tela.InutilizadasGrade, "GradeInutilizadas", this);
    grades->addWidget(m_grade);
    grades->addWidget(m_gradeInutilizadas);
    layout->addLayout(grades, 1);

    auto* rodape = new QHBoxLayout;
    m_registros = new QLabel(this);
    m_registros->setObjectName("labelRegistros");
    m_total = new QLabel(this);
    m_total->setObjectName("labelTotal");
    auto* relatorio = new QPushButton("Relatório", this);
    relatorio->setObjectName("btnRelatorio");
    m_transmitir = new QPushButton(this);
    m_transmitir->setObjectName("btnTransmitir");
    auto* inutilizar = new QPushButton("Inutilizar CF-e", this);
    inutilizar->setObjectName("btnInutilizar");
    auto* cancela = new QPushButton("Cancela (ESC)", this);
    cancela->setObjectName("btnCancela");
    rodape->addWidget(m_registros);
    rodape->addStretch();
    rodape->addWidget(m_total);
    rodape->addWidget(relatorio);
    rodape->addWidget(m_transmitir);
    rodape->addWidget(inutilizar);
    rodape->addWidget(cancela);
    layout->addLayout(rodape);

    // Copia runs first so that the screen filters with the dates and text currently on screen.
    connect(m_status, &QButtonGroup::idClicked, this, [this](int id) {
        Copia();
        m_tela.DefineFiltro(static_cast<TFListaVendas::Filtro>(id));
    });
    connect(m_pesquisa, &QButtonGroup::idClicked, this,
            [this](int id) { m_tela.DefinePesquisa(static_cast<TFListaVendas::Pesquisa>(id)); });
    // The search text is forced to upper case while the cursor keeps its place. setText does not
    // emit textEdited, so this does not recurse.
    connect(m_texto, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const int cursor = m_texto->cursorPosition();
        m_texto->setText(texto.toUpper());
        m_texto->setCursorPosition(cursor);
    });
    connect(atualiza, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Localiza();
    });
    connect(relatorio, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Relatorio();
    });
    // Transmitting needs no widget state, so Copia is skipped.
    connect(m_transmitir, &QPushButton::clicked, this, [this] { m_tela.TransmitirContingencias(); });
    connect(inutilizar, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.InutilizarCFe();
    });
    connect(cancela, &QPushButton::clicked, this, [this] { m_tela.Cancela(); });
    connect(m_grade, &QTableView::doubleClicked, this, [this] {
        Copia();
        m_tela.DuploClique();
    });
    // A header click sorts by the clicked column through the model's own OrdenaPorTitulo.
    connect(m_grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { m_tela.Vendas.OrdenaPorTitulo(coluna); });
    connect(m_gradeInutilizadas->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { m_tela.InutilizadasGrade.OrdenaPorTitulo(coluna); });
    // the entries of the popup menu, named after their position, so that the keyboard and
    // the tests reach them as the menu does
    for (int i = 0; i < TFListaVendas::NumeroEntradas; ++i) {
        // The actions are built once, and MenuVendas only changes their visibility.
        const auto entrada = static_cast<TFListaVendas::Entrada>(i);
        auto* acao = new QAction(TFListaVendas::TextoEntrada(entrada), this);
        acao->setObjectName(QString("menuVendas%1").arg(i));
        connect(acao, &QAction::triggered, this, [this, entrada] {
            Copia();
            m_tela.ExecutaEntrada(entrada);
        });
        m_acoes << acao;
    }
    connect(m_grade, &QWidget::customContextMenuRequested, this, &ListaVendasView::MenuVendas);
    connect(m_gradeInutilizadas, &QWidget::customContextMenuRequested, this,
            &ListaVendasView::MenuInutilizadas);
    connect(&m_tela, &Tela::Alterada, this, &ListaVendasView::Atualiza);
    resize(1000, 600);
    Atualiza();
}

// Copies the dates, search text and current row of the visible grid into the screen. When there is
// no current index, the row is -1.
void ListaVendasView::Copia() {
    m_tela.DataInicial = m_inicial->date();
    m_tela.DataFinal = m_final->date();
    m_tela.TextoPesquisa = m_texto->text();
    QTableView* grade = m_tela.GradeInutilizadasVisivel ? m_gradeInutilizadas : m_grade;
    m_tela.LinhaSelecionada = grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
}

void ListaVendasView::Atualiza() {
    const QColor cor = [this] {
        bool ok = false;
        // Cor is text. A non-numeric or negative value leaves the window colour unchanged;
        // otherwise the bytes map to red, green and blue as in the delegate.
        const int valor = m_tela.Cor.trimmed().toInt(&ok);
        return ok && valor >= 0 ? QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF) : QColor();
    }();
    if (cor.isValid()) {
        QPalette paleta = palette();
        paleta.setColor(QPalette::Window, cor);
        setPalette(paleta);
    }
    // The dates are written only when they differ from the screen's values.
    if (m_inicial->date() != m_tela.DataInicial)
        m_inicial->setDate(m_tela.DataInicial);
    if (m_final->date() != m_tela.DataFinal)
        m_final->setDate(m_tela.DataFinal);
    m_registros->setText(m_tela.labelRegistros);
    m_total->setText(m_tela.labelTotal);
    m_total->setVisible(!m_tela.GradeInutilizadasVisivel);
    m_transmitir->setText(m_tela.TransmitirCaption);
    m_transmitir->setEnabled(m_tela.TransmitirHabilitado);
    m_grade->setVisible(!m_tela.GradeInutilizadasVisivel);
    m_gradeInutilizadas->setVisible(m_tela.GradeInutilizadasVisivel);
    QTableView* grade = m_tela.GradeInutilizadasVisivel ? m_gradeInutilizadas : m_grade;
    // Reselects the screen's row only when it exists in the visible model and differs from the
    // current one, e.g. row 3 of 10 while the cursor is on row 0. A row out of range leaves the
    // selection as it is.
    if (m_tela.LinhaSelecionada >= 0 && grade->model()->rowCount() > m_tela.LinhaSelecionada &&
        (!grade->currentIndex().isValid() || grade->currentIndex().row() != m_tela.LinhaSelecionada))
        grade->selectRow(m_tela.LinhaSelecionada);
    // Focus is applied on every refresh while the screen names one of these controls. The search
    // field also gets its text selected, so typing replaces it.
    if (m_tela.Foco() == "Grade")
        grade->setFocus();
    else if (m_tela.Foco() == "editPesquisa") {
        m_texto->setFocus();
        m_texto->selectAll();
    }
}

void ListaVendasView::MenuVendas(const QPoint& ponto) {
    Copia();
    // Entries the screen hides stay in the menu but are invisible. A flag missing from a shorter
    // list reads as false, which hides that entry.
    const QList<bool> visiveis = m_tela.MenuVisivel();
    for (int i = 0; i < m_acoes.size(); ++i)
        m_acoes.at(i)->setVisible(visiveis.value(i));
    QMenu menu(this);
    // A separator goes before each of these three entries.
    const QList<int> separadores = {TFListaVendas::CancelarTodasContingencia,
                                    TFListaVendas::ReimprimirNotaPromissoria, TFListaVendas::ExportarXML};
    for (int i = 0; i < m_acoes.size(); ++i) {
        if (separadores.contains(i))
            menu.addSeparator();
        menu.addAction(m_acoes.at(i));
    }
    // The point arrives in viewport coordinates and is converted to global ones for exec, which
    // blocks until the menu closes.
    menu.exec(m_grade->viewport()->mapToGlobal(ponto));
}

void ListaVendasView::MenuInutilizadas(const QPoint& ponto) {
    Copia();
    QMenu menu(this);
    menu.addAction("Reimprimir Inutilização", this, [this] { m_tela.ReimprimirInutilizacao(); });
    menu.addAction("Exportar XML", this, [this] { m_tela.ExportarXMLInutilizacao(); });
    menu.exec(m_gradeInutilizadas->viewport()->mapToGlobal(ponto));
}

// When focus enters the search field or the sales grid, the widget state is copied so the screen
// sees fresh values even before a key is pressed.
bool ListaVendasView::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == m_texto || objeto == m_grade)
            Copia();
    }
    if (evento->type() == QEvent::KeyPress && (objeto == m_texto || objeto == m_grade)) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        Copia();
        // The control is named by the same object names that Foco uses, and a true result swallows
        // the key.
        if (m_tela.TeclaNoControle(objeto == m_texto ? "editPesquisa" : "Grade", tecla->key()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void ListaVendasView::keyPressEvent(QKeyEvent* evento) {
    // Widget state is copied before the screen handles a dialog-level key.
    Copia();
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

// Esc and window close go to the screen's Cancela instead of QDialog::reject, so this method does
// not close the dialog itself.
void ListaVendasView::reject() {
    m_tela.Cancela();
}
