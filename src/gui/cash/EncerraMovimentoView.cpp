/*
 * Binds the closing-of-shift screen to TFEncerraMovimento. It shows the shift, terminal and
 * operator read-only, an entry row for payment type and value with Adicionar and Remover, a table
 * over the model's Entradas with its total, and the manager's login and password. Every action
 * first copies the widgets into the model through Copia and then calls the model. The model's
 * Alterada signal refreshes the total and value through Atualiza, while the base class moves the
 * focus. Tabbing out of the value field hands it to the model's SaiValor.
 */
#include "gui/cash/EncerraMovimentoView.h"

#include "cash/TFEncerraMovimento.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

// Registers this view under the view-model's class name, so a modal TFEncerraMovimento opens this
// window.
PDV_REGISTRA_TELA(TFEncerraMovimento, EncerraMovimentoView)

EncerraMovimentoView::EncerraMovimentoView(TFEncerraMovimento& tela, QWidget* pai)
    : JanelaCaixa(tela, TFEncerraMovimento::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* dados = new QFormLayout;
    dados->addRow("Turno", new QLabel(m_tela.Turno, this));
    dados->addRow("Terminal", new QLabel(m_tela.Terminal, this));
    dados->addRow("Operador", new QLabel(m_tela.Operador, this));
    layout->addLayout(dados);

    auto* encerrantes = new QGroupBox("Encerrantes", this);
    auto* grupo = new QVBoxLayout(encerrantes);
    auto* linha = new QHBoxLayout;
    m_tipo = new QComboBox(encerrantes);
    m_tipo->setObjectName("TipoPagamento");
    m_tipo->addItems(m_tela.TiposPagamento);
    // TipoSelecionado is an index into TiposPagamento, the list just added.
    m_tipo->setCurrentIndex(m_tela.TipoSelecionado);
    m_valor = new QLineEdit(encerrantes);
    m_valor->setObjectName("Valor");
    m_valor->setAlignment(Qt::AlignRight);
    // The field is wide enough for a value like 0.000.000,00, plus 16 pixels.
    m_valor->setMinimumWidth(m_valor->fontMetrics().horizontalAdvance("0.000.000,00") + 16);
    // The window watches this field's focus changes in eventFilter.
    m_valor->installEventFilter(this);
    auto* adicionar = Botao("&Adicionar", "btnAdicionar", encerrantes);
    auto* remover = Botao("&Remover", "btnRemover", encerrantes);
    linha->addWidget(new QLabel("Tipo de Pagamento:", encerrantes));
    linha->addWidget(m_tipo, 1);
    auto* rotuloValor = new QLabel("&Valor", encerrantes);
    rotuloValor->setBuddy(m_valor);
    linha->addWidget(rotuloValor);
    linha->addWidget(m_valor, 1);
    linha->addWidget(adicionar);
    linha->addWidget(remover);
    grupo->addLayout(linha);
    m_entradas = new QTableView(encerrantes);
    m_entradas->setObjectName("Entradas");
    m_entradas->setModel(&m_tela.Entradas);
    m_entradas->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entradas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entradas->setTabKeyNavigation(false);
    m_entradas->verticalHeader()->hide();
    // Column 0 of Entradas is never shown; Atualiza hides it again after every change.
    m_entradas->hideColumn(0);
    m_entradas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grupo->addWidget(m_entradas);
    m_total = new QLabel(encerrantes);
    m_total->setAlignment(Qt::AlignRight);
    grupo->addWidget(m_total);
    layout->addWidget(encerrantes);

    const DadosGerente gerente = CriaDadosGerente("LoginGerente", m_tela.Logins);
    m_gerente = gerente.login;
    m_senha = gerente.senha;
    // indexOf gives -1 when LoginGerente is not among Logins, which leaves the combo with no
    // selection.
    m_gerente->setCurrentIndex(int(m_tela.Logins.indexOf(m_tela.LoginGerente)));
    layout->addWidget(gerente.grupo);

    layout->addLayout(LinhaConfirmaCancela());

    // Copia runs first so that Adicionar sees the chosen type and typed value, and Remover sees
    // the selected row.
    connect(adicionar, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Adicionar();
    });
    connect(remover, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Remover();
    });
    // Atualiza and the base class's SegueFoco both follow Alterada.
    connect(&m_tela, &Tela::Alterada, this, &EncerraMovimentoView::Atualiza);
    Atualiza();
    SegueFoco();
    resize(620, 520);
}

void EncerraMovimentoView::Atualiza() {
    m_total->setText("Total " + m_tela.Total);
    m_entradas->hideColumn(0);
    // The text is rewritten only when it differs, so the cursor and selection in what the operator
    // is typing survive when the model already holds the same text.
    if (m_valor->text() != m_tela.Valor)
        m_valor->setText(m_tela.Valor);
}

bool EncerraMovimentoView::Enter(const QString& controle) {
    return m_tela.Enter(controle);
}

void EncerraMovimentoView::Copia() {
    m_tela.TipoSelecionado = m_tipo->currentIndex();
    m_tela.Valor = m_valor->text();
    // -1 when no row is current.
    m_tela.EntradaSelecionada = m_entradas->currentIndex().isValid() ? m_entradas->currentIndex().row() : -1;
    m_tela.LoginGerente = m_gerente->currentText();
    m_tela.Senha = m_senha->text();
}

// The event always goes on to the base class afterwards, so the focus change itself is never
// blocked.
bool EncerraMovimentoView::eventFilter(QObject* objeto, QEvent* evento) {
    // Tab out of the value; going back or a focus moved by the screen is not leaving it
    if (objeto == m_valor && evento->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(evento)->reason() == Qt::TabFocusReason) {
        // The field's text is stored first so SaiValor works on what was typed. Copia is not
        // called here, so the other fields keep their last copied values.
        m_tela.Valor = m_valor->text();
        m_tela.SaiValor();
    }
    return JanelaCaixa::eventFilter(objeto, evento);
}
