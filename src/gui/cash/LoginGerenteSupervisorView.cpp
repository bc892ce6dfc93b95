#include "gui/cash/LoginGerenteSupervisorView.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFLoginGerenteSupervisor, LoginGerenteSupervisorView)

LoginGerenteSupervisorView::LoginGerenteSupervisorView(TFLoginGerenteSupervisor& tela, QWidget* pai)
    : JanelaCaixa(tela, TFLoginGerenteSupervisor::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    const DadosGerente gerente = CriaDadosGerente("Login", m_tela.Logins);
    m_login = gerente.login;
    m_senha = gerente.senha;
    layout->addWidget(gerente.grupo);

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
