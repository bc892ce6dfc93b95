#include "gui/cash/LoginGerenteSupervisorView.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFLoginGerenteSupervisor, LoginGerenteSupervisorView)

LoginGerenteSupervisorView::LoginGerenteSupervisorView(TFLoginGerenteSupervisor& tela, QWidget* pai)
    : JanelaCaixa(tela, TFLoginGerenteSupervisor::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox("Dados Gerente/Supervisor:", this);
    auto* form = new QFormLayout(grupo);
    m_login = new QComboBox(grupo);
    m_login->setObjectName("Login");
    m_login->addItems(m_tela.Logins);
    m_senha = CampoSenha(grupo);
    form->addRow("Login:", m_login);
    form->addRow("Senha:", m_senha);
    layout->addWidget(grupo);

    layout->addLayout(LinhaConfirmaCancela());

    connect(m_senha, &QLineEdit::returnPressed, this, [this] {
        Copia();
        m_tela.Confirma();
    });
    (m_tela.Foco() == "Senha" ? static_cast<QWidget*>(m_senha) : m_login)->setFocus();
}

void LoginGerenteSupervisorView::Copia() {
    m_tela.Login = m_login->currentText();
    m_tela.Senha = m_senha->text();
}
