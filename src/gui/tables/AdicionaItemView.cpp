/*
 * Builds the table-order window over a TFrmAdicionaItem as a JanelaMesa with two tabs. The
 * consumption tab has item entry fields, the item grid, add-on lists, a details panel and totals;
 * the second tab lists the table's comandas with their lines. Most actions first run Copia, which
 * pushes every field and the chosen waiter into the view-model, then call one view-model method.
 * Atualiza writes everything back, rebuilds the lists, enables input according to Bloqueada and
 * moves focus only when Foco changes. The F1 to F7 buttons send their keys through
 * TeclaPressionada, and Delete removes grid rows or chosen add-ons.
 */
#include "gui/tables/AdicionaItemView.h"

#include "Util/Biblioteca.h"
#include "gui/app/InteracaoQt.h"
#include "gui/tables/GradeItensMesa.h"
#include "tables/TFrmAdicionaItem.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmAdicionaItem, AdicionaItemView)

AdicionaItemView::AdicionaItemView(TFrmAdicionaItem& tela, QWidget* pai)
    : JanelaMesa(tela, tela.Caption, pai), m_tela(tela) {
    resize(1000, 700);
    auto* raiz = new QVBoxLayout(this);
    auto* abas = new QTabWidget(this);
    raiz->addWidget(abas, 1);
    auto* consumo = new QWidget(this);
    abas->addTab(consumo, "Consumo da Mesa");
    auto* layout = new QVBoxLayout(consumo);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* campos = new QGridLayout;
    // The 1000x700 size is shrunk to the screen's free area: a free area of 1280x680 gives
    // 1000x680. Without a screen the size stays 1000x700.
    if (const QScreen* tela = screen())
        resize(std::min(1000, tela->availableGeometry().width()),
               std::min(700, tela->availableGeometry().height()));
    // Every line edit gets the same height, its object name for focus lookups, and this window as
    // its event filter.
    auto campo = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMinimumHeight(36);
        e->installEventFilter(this);
        return e;
    };
    m_codigo = campo("editCodigo");
    m_descricao = campo("editDescricao");
    // Description and total are read-only and are only filled from the view-model.
    m_descricao->setReadOnly(true);
    m_quantidade = campo("EditQuantidade");
    m_valor = campo("EditValor");
    m_total = campo("EditTotal");
    m_total->setReadOnly(true);
    m_comanda = campo("EditComanda");
    m_garcom = new QComboBox(this);
    m_garcom->setObjectName("ComboGarcom");
    m_garcom->setMinimumHeight(36);
    campos->addWidget(new QLabel("Código"), 0, 0);
    campos->addWidget(m_codigo, 1, 0);
    campos->addWidget(new QLabel("Descrição"), 0, 1);
    campos->addWidget(m_descricao, 1, 1);
    campos->addWidget(new QLabel("Quantidade"), 0, 2);
    campos->addWidget(m_quantidade, 1, 2);
    campos->addWidget(new QLabel("Valor"), 0, 3);
    campos->addWidget(m_valor, 1, 3);
    campos->addWidget(new QLabel("Total"), 0, 4);
    campos->addWidget(m_total, 1, 4);
    campos->addWidget(new QLabel("Garçom"), 2, 0);
    campos->addWidget(m_garcom, 3, 0, 1, 2);
    campos->addWidget(new QLabel("Comanda"), 2, 2);
    campos->addWidget(m_comanda, 3, 2);
    auto* adiciona = Botao("Adicionar Item", this);
    adiciona->setObjectName("botaoAdicionar");
    campos->addWidget(adiciona, 3, 3, 1, 2);
    campos->setColumnStretch(1, 3);
    layout->addLayout(campos);

    m_grade = new QTableView(this);
    m_grade->setObjectName("GradeItens");
    GradeItensMesa::Aplica(*m_grade, m_tela.Linhas);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->setDefaultSectionSize(32);
    m_grade->installEventFilter(this);
    auto* meio = new QHBoxLayout;
    meio->addWidget(m_grade, 3);
    auto* adicionais = new QVBoxLayout;
    adicionais->addWidget(new QLabel("Adicionais (toque para incluir)", this));
    m_oferecidos = new QListWidget(this);
    m_oferecidos->setObjectName("ListaAdicionais");
    m_oferecidos->setStyleSheet("QListWidget::item { min-height: 36px; }");
    adicionais->addWidget(m_oferecidos);
    adicionais->addWidget(new QLabel("Ingredientes adicionados / retirados do item", this));
    m_escolhidos = new QListWidget(this);
    m_escolhidos->installEventFilter(this);
    adicionais->addWidget(m_escolhidos);
    meio->addLayout(adicionais, 1);
    layout->addLayout(meio, 1);
    // The clicked item is already the list's current row when itemClicked fires, so currentRow
    // names the add-on chosen.
    connect(m_oferecidos, &QListWidget::itemClicked, this,
            [this] { m_tela.EscolheAdicional(m_oferecidos->currentRow()); });
    m_detalhes = new QWidget(this);
    auto* detalhes = new QHBoxLayout(m_detalhes);
    detalhes->setContentsMargins(0, 0, 0, 0);
    detalhes->addWidget(new QLabel("Detalhes do Item", m_detalhes));
    m_memo = new QPlainTextEdit(m_detalhes);
    m_memo->setObjectName("MemoDetalhes");
    m_memo->setMaximumHeight(70);
    detalhes->addWidget(m_memo, 1);
    auto* adicionaDetalhe = Botao("Adicionar", m_detalhes);
    detalhes->addWidget(adicionaDetalhe);
    layout->addWidget(m_detalhes);
    connect(adicionaDetalhe, &QPushButton::clicked, this, [this] {
        m_tela.MemoDetalhes = m_memo->toPlainText();
        m_tela.AdicionarDetalhes();
    });
    auto* rodape = new QHBoxLayout;
    m_consumo = new QLabel(this);
    m_consumo->setObjectName("labelConsumo");
    m_consumo->setStyleSheet("font-size: 16pt; font-weight: bold;");
    rodape->addWidget(m_consumo, 1);
    m_antecipado = new QLabel(this);
    m_antecipado->setObjectName("labelAntecipado");
    m_antecipado->setStyleSheet("font-size: 14pt;");
    rodape->addWidget(m_antecipado);
    layout->addLayout(rodape);

    auto* comandas = new QWidget(this);
    abas->addTab(comandas, "Comandas da Mesa");
    auto* lc = new QHBoxLayout(comandas);
    m_comandas = new QListWidget(comandas);
    m_comandas->setMaximumWidth(160);
    m_comandas->setStyleSheet("QListWidget::item { min-height: 36px; }");
    lc->addWidget(m_comandas);
    auto* direita = new QVBoxLayout;
    m_gradeComanda = new QTableView(comandas);
    m_gradeComanda->setModel(&m_tela.LinhasComanda);
    m_gradeComanda->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    direita->addWidget(m_gradeComanda, 1);
    m_consumoComanda = new QLabel(comandas);
    m_consumoComanda->setStyleSheet("font-size: 14pt; font-weight: bold;");
    direita->addWidget(m_consumoComanda);
    lc->addLayout(direita, 1);
    // The comandas are reloaded each time the second tab becomes current.
    connect(abas, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == 1)
            m_tela.CarregaComandas();
    });
    connect(m_comandas, &QListWidget::currentRowChanged, this, [this](int linha) {
        // Row -1 from an empty list, and rows from a list whose size doesn't match Comandas, are
        // ignored.
        if (linha >= 0 && m_comandas->count() == m_tela.Comandas.size())
            m_tela.EscolheComanda(linha);
    });

    auto* botoes = new QHBoxLayout;
    const QList<QPair<QString, int>> funcoes{
        {"F1 - Antecipado", Qt::Key_F1},  {"F2 - Cancelar", Qt::Key_F2},    {"F3 - Juntar", Qt::Key_F3},
        {"F4 - Transferir", Qt::Key_F4},  {"F5 - Fechar Mesa", Qt::Key_F5}, {"F6 - Imp. Resumo", Qt::Key_F6},
        {"F7 - Imp. Cozinha", Qt::Key_F7}};
    for (const auto& [texto, tecla] : funcoes) {
        auto* b = Botao(texto, this);
        // The key is captured by value, so each button keeps its own.
        connect(b, &QPushButton::clicked, this, [this, tecla] {
            Copia();
            m_tela.TeclaPressionada(tecla, Qt::NoModifier);
        });
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    connect(m_codigo, &QLineEdit::returnPressed, this, [this] {
        Copia();
        m_tela.EntraCodigo();
    });
    // Leaving either quantity or value runs SaiQuantidade on the freshly copied fields.
    connect(m_quantidade, &QLineEdit::editingFinished, this, [this] {
        Copia();
        m_tela.SaiQuantidade();
    });
    connect(m_valor, &QLineEdit::editingFinished, this, [this] {
        Copia();
        m_tela.SaiQuantidade();
    });
    // Enter in quantity moves on to value; Enter in value adds the item, and since Enter also ends
    // editing there, SaiQuantidade can run for the same keystroke.
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] { m_valor->setFocus(); });
    connect(m_valor, &QLineEdit::returnPressed, this, [this] {
        Copia();
        m_tela.AdicionaItem();
    });
    connect(adiciona, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.AdicionaItem();
    });
    connect(m_grade, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { m_tela.AlternaSelecao(i.row()); });
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex& i) {
        m_tela.CarregaAdicionais(i.row());
        // The clicked column's header text chooses the extra action: "GARCON" picks the waiter and
        // "MEIAPIZZA" asks about a half pizza. Every click loads the row's add-ons first.
        const QString coluna = m_tela.Linhas.headerData(i.column(), Qt::Horizontal).toString();
        if (coluna == "GARCON")
            m_tela.EscolheGarcom(i.row());
        else if (coluna == "MEIAPIZZA")
            m_tela.PerguntaMeiaPizza(i.row());
    });
    // These controls are enabled and disabled together by Bloqueada; the memo, the tabs and the
    // function buttons are not in the list.
    m_entrada = {m_codigo, m_quantidade, m_valor,      m_comanda,   m_garcom,
                 adiciona, m_grade,      m_oferecidos, m_escolhidos};
    Atualiza();
}

void AdicionaItemView::Copia() {
    // The memo is copied only while the details panel is shown.
    if (m_tela.PainelDetalhes)
        m_tela.MemoDetalhes = m_memo->toPlainText();
    m_tela.editCodigo = m_codigo->text();
    m_tela.EditQuantidade = m_quantidade->text();
    m_tela.EditValor = m_valor->text();
    m_tela.EditComanda = m_comanda->text();
    // Index 0 of the combo is the blank entry, so index 3 gives Garcons[2] and index 0 or -1 gives
    // -1. In Touch mode the combo is hidden and IdGarcom is left untouched.
    const int i = m_garcom->currentIndex() - 1;
    if (!m_tela.Touch)
        m_tela.IdGarcom = i >= 0 && i < m_tela.Garcons.size() ? m_tela.Garcons[i].first : -1;
}

void AdicionaItemView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    m_codigo->setText(m_tela.editCodigo);
    m_descricao->setText(m_tela.editDescricao);
    m_quantidade->setText(m_tela.EditQuantidade);
    m_valor->setText(m_tela.EditValor);
    m_total->setText(m_tela.EditTotal);
    m_comanda->setText(m_tela.EditComanda);
    // The combo is rebuilt only when its size isn't Garcons plus the blank entry; a rebuild drops
    // the current choice.
    if (m_garcom->count() != m_tela.Garcons.size() + 1) {
        m_garcom->clear();
        m_garcom->addItem("");
        for (const auto& g : m_tela.Garcons)
            m_garcom->addItem(g.second);
    }
    m_garcom->setVisible(!m_tela.Touch);
    m_consumo->setText(m_tela.labelConsumo);
    m_antecipado->setText(m_tela.labelAntecipado);
    m_detalhes->setVisible(m_tela.PainelDetalhes);
    // The memo is not overwritten while it has focus, so text being typed is kept.
    if (m_tela.PainelDetalhes && m_memo->toPlainText() != m_tela.MemoDetalhes && !m_memo->hasFocus())
        m_memo->setPlainText(m_tela.MemoDetalhes);
    if (m_comandas->count() != m_tela.Comandas.size()) {
        // Blocking stops the clear and refill from emitting currentRowChanged and calling
        // EscolheComanda.
        const QSignalBlocker bloqueio(m_comandas);
        m_comandas->clear();
        for (int c : m_tela.Comandas)
            m_comandas->addItem(c == 0 ? QString("Sem comanda") : "Comanda " + QString::number(c));
    }
    m_consumoComanda->setText(m_tela.labelConsumoComanda);
    // Both add-on lists are cleared and refilled on every Atualiza.
    m_oferecidos->clear();
    for (const auto& a : m_tela.AdicionaisOferecidos)
        m_oferecidos->addItem(a.descricao + "   " + FormatFloat("#,##0.00", a.valor));
    m_escolhidos->clear();
    for (const auto& a : m_tela.AdicionaisDoItem)
        m_escolhidos->addItem(a.tipo + " " + a.descricao + "   " + FormatFloat("#,##0.00", a.valor));
    for (QWidget* w : m_entrada)
        w->setEnabled(!m_tela.Bloqueada);
    // the focus moves when the screen asks for another control, not at every change
    // (leaving the quantity for the price must not bring it back)
    if (m_tela.Foco() != m_foco) {
        m_foco = m_tela.Foco();
        if (QWidget* foco = findChild<QWidget*>(m_foco))
            foco->setFocus();
    }
}

bool AdicionaItemView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_grade && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // Delete removes the grid's current row; with no current cell, -1 is passed on.
        m_tela.ExcluiItem(m_grade->currentIndex().row());
        return true;
    }
    if (objeto == m_escolhidos && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // Delete in the chosen add-ons removes the current one, or passes -1 when none is current.
        m_tela.ExcluiAdicional(m_escolhidos->currentRow());
        return true;
    }
    // All other events, and every event of the other watched fields, go to JanelaMesa.
    return JanelaMesa::eventFilter(objeto, evento);
}
