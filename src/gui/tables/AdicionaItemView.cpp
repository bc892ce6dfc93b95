#include "gui/tables/AdicionaItemView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmAdicionaItem.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmAdicionaItem, AdicionaItemView)

AdicionaItemView::AdicionaItemView(TFrmAdicionaItem& tela, QWidget* pai)
    : JanelaMesa(tela, tela.Caption, pai), m_tela(tela) {
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    auto campo = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMinimumHeight(36);
        e->installEventFilter(this);
        return e;
    };
    m_codigo = campo("editCodigo");
    m_descricao = campo("editDescricao");
    m_descricao->setReadOnly(true);
    m_quantidade = campo("EditQuantidade");
    m_valor = campo("EditValor");
    m_total = campo("EditTotal");
    m_total->setReadOnly(true);
    m_comanda = campo("EditComanda");
    m_garcom = new QComboBox(this);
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
    campos->addWidget(adiciona, 3, 3, 1, 2);
    campos->setColumnStretch(1, 3);
    layout->addLayout(campos);

    m_grade = new QTableView(this);
    m_grade->setModel(&m_tela.Linhas);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->verticalHeader()->setDefaultSectionSize(32);
    m_grade->setColumnHidden(0, true);
    m_grade->installEventFilter(this);
    layout->addWidget(m_grade, 1);
    m_consumo = new QLabel(this);
    m_consumo->setStyleSheet("font-size: 16pt; font-weight: bold;");
    layout->addWidget(m_consumo);

    auto* botoes = new QHBoxLayout;
    const QList<QPair<QString, int>> funcoes{
        {"F1 - Antecipado", Qt::Key_F1},  {"F2 - Cancelar", Qt::Key_F2},    {"F3 - Juntar", Qt::Key_F3},
        {"F4 - Transferir", Qt::Key_F4},  {"F5 - Fechar Mesa", Qt::Key_F5}, {"F6 - Imp. Resumo", Qt::Key_F6},
        {"F7 - Imp. Cozinha", Qt::Key_F7}};
    for (const auto& [texto, tecla] : funcoes) {
        auto* b = Botao(texto, this);
        connect(b, &QPushButton::clicked, this, [this, tecla] {
            Copia();
            m_tela.TeclaPressionada(tecla, Qt::NoModifier);
        });
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    connect(m_codigo, &QLineEdit::returnPressed, this, [this] {
        Copia();
        m_tela.EntraCodigo();
    });
    connect(m_quantidade, &QLineEdit::editingFinished, this, [this] {
        Copia();
        m_tela.SaiQuantidade();
    });
    connect(m_valor, &QLineEdit::editingFinished, this, [this] {
        Copia();
        m_tela.SaiQuantidade();
    });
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
        m_tela.LinhaAtual = i.row();
        if (m_tela.Linhas.headerData(i.column(), Qt::Horizontal).toString() == "GARCON")
            m_tela.EscolheGarcom(i.row());
    });
    m_entrada = {m_codigo, m_quantidade, m_valor, m_comanda, m_garcom, adiciona, m_grade};
    Atualiza();
}

void AdicionaItemView::Copia() {
    m_tela.editCodigo = m_codigo->text();
    m_tela.EditQuantidade = m_quantidade->text();
    m_tela.EditValor = m_valor->text();
    m_tela.EditComanda = m_comanda->text();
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
    if (m_garcom->count() != m_tela.Garcons.size() + 1) {
        m_garcom->clear();
        m_garcom->addItem("");
        for (const auto& g : m_tela.Garcons)
            m_garcom->addItem(g.second);
    }
    m_garcom->setVisible(!m_tela.Touch);
    m_consumo->setText(m_tela.labelConsumo);
    for (QWidget* w : m_entrada)
        w->setEnabled(!m_tela.Bloqueada);
    if (QWidget* foco = findChild<QWidget*>(m_tela.Foco()))
        foco->setFocus();
}

bool AdicionaItemView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_grade && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        m_tela.ExcluiItem(m_grade->currentIndex().row());
        return true;
    }
    return JanelaMesa::eventFilter(objeto, evento);
}
