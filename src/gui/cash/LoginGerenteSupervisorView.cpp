#include "gui/cash/LoginGerenteSupervisorView.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFLoginGerenteSupervisor, LoginGerenteSupervisorView)

LoginGerenteSupervisorView::LoginGerenteSupervisorView(TFLoginGerenteSupervisor& tela, QWidget* pai)
    : QDialog(pai), m_tela(tela) {
    setObjectName("TFLoginGerenteSupervisor");
    setWindowTitle(TFLoginGerenteSupervisor::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox("Dados Gerente/Supervisor:", this);
    auto* form = new QFormLayout(grupo);
    m_login = new QComboBox(grupo);
    m_login->setObjectName("Login");
    m_login->addItems(m_tela.Logins);
    m_senha = new QLineEdit(grupo);
    m_senha->setObjectName("Senha");
    m_senha->setEchoMode(QLineEdit::Password);
    form->addRow("Login:", m_login);
    form->addRow("Senha:", m_senha);
    layout->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* confirma = new QPushButton("Confirmar (F12)", this);
    confirma->setObjectName("btnConfirma");
    confirma->setAutoDefault(false);
    auto* cancela = new QPushButton("Cancela (ESC)", this);
    cancela->setObjectName("btnCancela");
    cancela->setAutoDefault(false);
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);

    connect(confirma, &QPushButton::clicked, this, &LoginGerenteSupervisorView::Confirma);
    connect(cancela, &QPushButton::clicked, &m_tela, &TFLoginGerenteSupervisor::Cancela);
    connect(m_senha, &QLineEdit::returnPressed, this, &LoginGerenteSupervisorView::Confirma);
    (m_tela.Foco() == "Senha" ? static_cast<QWidget*>(m_senha) : m_login)->setFocus();
}

void LoginGerenteSupervisorView::Confirma() {
    m_tela.Login = m_login->currentText();
    m_tela.Senha = m_senha->text();
    m_senha->clear();
    m_tela.Confirma();
}

void LoginGerenteSupervisorView::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    QDialog::keyPressEvent(evento);
}
