/*
 * Binds the start-of-session screen to TFIniciaMovimento. It holds a login list, a password field,
 * a single-selection table of shifts over the model's Turnos, and the cash float, with Acessar and
 * Cancelar from the base class. Copia moves the widgets into the model before any key or Acessar
 * acts, and SegueFoco places the focus where the model asks.
 */
#include "gui/cash/IniciaMovimentoView.h"

#include "cash/TFIniciaMovimento.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFIniciaMovimento, IniciaMovimentoView)

IniciaMovimentoView::IniciaMovimentoView(TFIniciaMovimento& tela, QWidget* pai)
    : JanelaCaixa(tela, TFIniciaMovimento::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* saudacao = new QLabel(TFIniciaMovimento::Saudacao, this);
    saudacao->setStyleSheet("font-size: 16pt; font-weight: bold");
    layout->addWidget(saudacao);
    // Instrucao's CRLF breaks become plain newlines for the label.
    layout->addWidget(new QLabel(QString(TFIniciaMovimento::Instrucao).replace("\r\n", "\n"), this));

    auto* form = new QFormLayout;
    m_login = new QComboBox(this);
    m_login->setObjectName("Login");
    m_login->addItems(m_tela.Logins);
    m_senha = CampoSenha(this);
    m_turnos = new QTableView(this);
    m_turnos->setObjectName("Turnos");
    m_turnos->setModel(&m_tela.Turnos);
    m_turnos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_turnos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_turnos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_turnos->verticalHeader()->hide();
    m_turnos->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table instead of stepping through its cells.
    m_turnos->setTabKeyNavigation(false);
    // The model's chosen shift row starts selected.
    m_turnos->selectRow(m_tela.TurnoSelecionado);
    m_fundo = new QLineEdit(m_tela.FundoCaixa, this);
    m_fundo->setObjectName("FundoCaixa");
    m_fundo->setAlignment(Qt::AlignRight);
    form->addRow("Usuário", m_login);
    form->addRow("Senha", m_senha);
    form->addRow("Turno:", m_turnos);
    form->addRow("Fundo de Caixa (Suprimento):", m_fundo);
    layout->addLayout(form);

    layout->addLayout(LinhaBotoes("Acessar", "btnAcessar", "Cancelar", "btnCancelar"));
    SegueFoco();
}

void IniciaMovimentoView::Copia() {
    m_tela.Login = m_login->currentText();
    m_tela.Senha = m_senha->text();
    m_tela.FundoCaixa = m_fundo->text();
    // With no current row the model gets 0, the first shift, where the other cash windows use -1.
    m_tela.TurnoSelecionado = m_turnos->currentIndex().isValid() ? m_turnos->currentIndex().row() : 0;
}

bool IniciaMovimentoView::Enter(const QString& controle) {
    return m_tela.Enter(controle);
}
