/*
 * Binds the manager/supervisor login to TFLoginGerenteSupervisor. It uses the base class's manager
 * group, with the combo named Login, plus Confirmar and Cancela. Copia hands both fields to the
 * model, and Enter lets the model act on a named control.
 */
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

    // Selects the model's preset login; when that login is absent, the index -1 leaves none
    // chosen.
    m_login->setCurrentIndex(int(m_tela.Logins.indexOf(m_tela.Login)));
    SegueFoco();
}

bool LoginGerenteSupervisorView::Enter(const QString& controle) {
    return m_tela.Enter(controle);
}

void LoginGerenteSupervisorView::Copia() {
    m_tela.Login = m_login->currentText();
    m_tela.Senha = m_senha->text();
}
