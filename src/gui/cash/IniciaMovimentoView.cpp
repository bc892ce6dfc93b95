#include "gui/cash/IniciaMovimentoView.h"

#include "cash/TFIniciaMovimento.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFIniciaMovimento, IniciaMovimentoView)

IniciaMovimentoView::IniciaMovimentoView(TFIniciaMovimento& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFIniciaMovimento");
    setWindowTitle(TFIniciaMovimento::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* saudacao = new QLabel(TFIniciaMovimento::Saudacao, this);
    saudacao->setStyleSheet("font-size: 16pt; font-weight: bold");
    layout->addWidget(saudacao);
    layout->addWidget(new QLabel(QString(TFIniciaMovimento::Instrucao).replace("\r\n", "\n"), this));

    auto* form = new QFormLayout;
    m_login = new QComboBox(this);
    m_login->setObjectName("Login");
    m_login->addItems(m_tela.Logins);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName("Senha");
    m_senha->setEchoMode(QLineEdit::Password);
    m_turnos = new QTableView(this);
    m_turnos->setObjectName("Turnos");
    m_turnos->setModel(&m_tela.Turnos);
    m_turnos->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_turnos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_turnos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_turnos->verticalHeader()->hide();
    m_turnos->horizontalHeader()->setStretchLastSection(true);
    m_turnos->selectRow(m_tela.TurnoSelecionado);
    m_turnos->installEventFilter(this);
    m_fundo = new QLineEdit(m_tela.FundoCaixa, this);
    m_fundo->setObjectName("FundoCaixa");
    m_fundo->setAlignment(Qt::AlignRight);
    form->addRow("Usuário", m_login);
    form->addRow("Senha", m_senha);
    form->addRow("Turno:", m_turnos);
    form->addRow("Fundo de Caixa (Suprimento):", m_fundo);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* acessar = Botao("Acessar", "btnAcessar", this);
    auto* cancelar = Botao("Cancelar", "btnCancelar", this);
    botoes->addWidget(acessar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    connect(acessar, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Confirma();
    });
    connect(cancelar, &QPushButton::clicked, &m_tela, &TFIniciaMovimento::Cancela);
    connect(&m_tela, &Tela::Alterada, this, [this] { AplicaFoco(*this, m_tela.Foco()); });
    AplicaFoco(*this, m_tela.Foco());
}

void IniciaMovimentoView::Copia() {
    m_tela.Login = m_login->currentText();
    m_tela.Senha = m_senha->text();
    m_tela.FundoCaixa = m_fundo->text();
    m_tela.TurnoSelecionado = m_turnos->currentIndex().isValid() ? m_turnos->currentIndex().row() : 0;
}

bool IniciaMovimentoView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_turnos && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            m_tela.TurnoEscolhido();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void IniciaMovimentoView::keyPressEvent(QKeyEvent* evento) {
    Copia();
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

void IniciaMovimentoView::reject() {
    m_tela.Cancela();
}
