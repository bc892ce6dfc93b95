/*
 * Builds the installment dialog over a TFParcelamento: customer name and CPF, read-only amounts,
 * the installment count, the first due date and a table on the view-model's Grade model. Name and
 * CPF edits are written straight into the view-model. Count and date go through
 * DefineQuantidadeParcelas and DefineVencimento, which may refuse; on refusal the widgets are
 * redrawn from the view-model. Atualiza is the one path from view-model to widgets and runs on
 * each Alterada signal. F1, F12 and Esc go to TeclaPressionada, and Enter walks through the
 * fields.
 */
#include "gui/payment/ParcelamentoView.h"

#include "gui/app/InteracaoQt.h"
#include "payment/TFParcelamento.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFParcelamento, ParcelamentoView)

namespace {
// Upper bound of the count box when the view-model sets no positive maximum.
constexpr int SemLimite = 999;
}

ParcelamentoView::ParcelamentoView(TFParcelamento& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFParcelamento");
    setWindowTitle(TFParcelamento::Caption);
    resize(560, 520);
    auto* layout = new QVBoxLayout(this);

    auto* cliente = new QGroupBox("Dados do Cliente", this);
    auto* clienteLayout = new QFormLayout(cliente);
    m_nome = new QLineEdit(cliente);
    m_nome->setObjectName("editNome");
    m_cpf = new QLineEdit(cliente);
    m_cpf->setObjectName("editCPF");
    auto* pesquisa = new QPushButton("Pesquisa de Clientes", cliente);
    pesquisa->setAutoDefault(false);
    auto* linhaNome = new QHBoxLayout;
    linhaNome->addWidget(m_nome, 1);
    linhaNome->addWidget(pesquisa);
    clienteLayout->addRow("Nome", linhaNome);
    clienteLayout->addRow("CPF/CNPJ", m_cpf);
    m_valorVenda = new QLabel(cliente);
    m_valorRecebido = new QLabel(cliente);
    m_rotuloAjuste = new QLabel(cliente);
    m_valorAjuste = new QLabel(cliente);
    clienteLayout->addRow("Valor da Venda", m_valorVenda);
    clienteLayout->addRow("Valor Recebido", m_valorRecebido);
    clienteLayout->addRow(m_rotuloAjuste, m_valorAjuste);
    layout->addWidget(cliente);

    auto* parcelamento = new QGroupBox("Dados do parcelamento", this);
    auto* parcelamentoLayout = new QFormLayout(parcelamento);
    m_quantidade = new QSpinBox(parcelamento);
    m_quantidade->setObjectName("qtdParcelas");
    // For example, QuantidadeMaxima 12 gives the range 0..12, while 0 or a negative value gives
    // 0..999.
    m_quantidade->setRange(0, m_tela.QuantidadeMaxima() > 0 ? m_tela.QuantidadeMaxima() : SemLimite);
    m_vencimento = new QDateEdit(parcelamento);
    m_vencimento->setObjectName("editVencimento");
    m_vencimento->setCalendarPopup(true);
    m_vencimento->setDisplayFormat("dd/MM/yyyy");
    m_valorParcelar = new QLabel(parcelamento);
    parcelamentoLayout->addRow("Nº de Parcelas", m_quantidade);
    parcelamentoLayout->addRow("1º Vencimento", m_vencimento);
    parcelamentoLayout->addRow("Valor a Parcelar", m_valorParcelar);
    m_grade = new QTableView(parcelamento);
    m_grade->setObjectName("GridParcelas");
    // The table edits the view-model's model in place; any key press on a cell starts an edit.
    m_grade->setModel(&m_tela.Grade());
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->verticalHeader()->hide();
    m_grade->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    parcelamentoLayout->addRow(m_grade);
    layout->addWidget(parcelamento);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* confirmar = new QPushButton("Confirmar (F12)", this);
    auto* cancelar = new QPushButton("Cancela (ESC)", this);
    // No button is auto-default, so Enter reaches keyPressEvent instead of clicking Confirmar or
    // Cancela.
    confirmar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    connect(m_nome, &QLineEdit::textEdited, this, [this](const QString& t) { m_tela.editNome = t; });
    connect(m_cpf, &QLineEdit::textEdited, this, [this](const QString& t) { m_tela.editCPF = t; });
    connect(m_quantidade, &QSpinBox::valueChanged, this, [this](int n) {
        // An unchanged count is ignored. When the view-model refuses the new one, Atualiza puts
        // its current count back: if it holds 3 and refuses 5, the box returns to 3.
        if (n != m_tela.QuantidadeParcelas() && !m_tela.DefineQuantidadeParcelas(n))
            Atualiza();
    });
    // editingFinished checks the date once, when editing ends, rather than at every step of the
    // spin box.
    connect(m_vencimento, &QDateEdit::editingFinished, this, [this] {
        if (m_vencimento->date() != m_tela.Vencimento() && !m_tela.DefineVencimento(m_vencimento->date()))
            Atualiza();
    });
    connect(pesquisa, &QPushButton::clicked, &m_tela, &TFParcelamento::PesquisaClientes);
    connect(confirmar, &QPushButton::clicked, &m_tela, &TFParcelamento::Confirma);
    connect(cancelar, &QPushButton::clicked, &m_tela, &TFParcelamento::Cancela);
    connect(&m_tela, &Tela::Alterada, this, &ParcelamentoView::Atualiza);
    Atualiza();
}

void ParcelamentoView::Atualiza() {
    // Text is replaced only when it differs, so a redraw during typing doesn't move the cursor.
    if (m_nome->text() != m_tela.editNome)
        m_nome->setText(m_tela.editNome);
    if (m_cpf->text() != m_tela.editCPF)
        m_cpf->setText(m_tela.editCPF);
    m_valorVenda->setText(m_tela.ValorVenda);
    m_valorRecebido->setText(m_tela.ValorRecebido);
    m_rotuloAjuste->setText(m_tela.RotuloAjuste);
    m_valorAjuste->setText(m_tela.ValorAjuste);
    m_valorParcelar->setText(m_tela.TextoValorParcelar());
    {
        // Signals are blocked while the view-model's values go back in, so the valueChanged
        // handler doesn't call the Define methods again.
        const QSignalBlocker b1(m_quantidade), b2(m_vencimento);
        m_quantidade->setValue(m_tela.QuantidadeParcelas());
        m_vencimento->setDate(m_tela.Vencimento());
    }
    // Focus moves only when Foco names a different control than the last one applied, so later
    // redraws don't pull focus back. findChild looks up the object name, e.g. "editCPF" finds
    // m_cpf.
    if (m_tela.Foco() != m_focoAplicado) {
        m_focoAplicado = m_tela.Foco();
        if (QWidget* foco = findChild<QWidget*>(m_focoAplicado))
            foco->setFocus();
    }
}

void ParcelamentoView::keyPressEvent(QKeyEvent* evento) {
    const int tecla = evento->key();
    // Enter in the name box opens the customer search when the name is blank after trimming, and
    // otherwise moves on to the CPF.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && focusWidget() == m_nome) {
        if (m_tela.editNome.trimmed().isEmpty())
            m_tela.PesquisaClientes();
        else
            m_cpf->setFocus();
        return;
    }
    if (tecla == Qt::Key_F1 || tecla == Qt::Key_F12 || tecla == Qt::Key_Escape) {
        m_tela.TeclaPressionada(tecla, evento->modifiers());
        return;
    }
    // Any other Enter moves to the next control and never reaches QDialog, which would otherwise
    // act on it.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Esc is taken earlier in keyPressEvent, so this is reached mainly from the window's close box;
// the dialog is not closed here but left to Cancela.
void ParcelamentoView::reject() {
    m_tela.Cancela();
}
