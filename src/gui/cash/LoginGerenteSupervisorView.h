/*
 * Declares the manager/supervisor login window, which keeps the login combo and password field for
 * Copia.
 */
#pragma once

#include "gui/cash/JanelaCaixa.h"

class QComboBox;
class QLineEdit;
class TFLoginGerenteSupervisor;

// "Login Gerente/Supervisor": login list and password bound to TFLoginGerenteSupervisor.
class LoginGerenteSupervisorView : public JanelaCaixa {
    Q_OBJECT
public:
    explicit LoginGerenteSupervisorView(TFLoginGerenteSupervisor& tela, QWidget* pai = nullptr);

protected:
    // Copies the login text and the password into the view-model.
    void Copia() override;
    bool Enter(const QString& controle) override;

private:
    TFLoginGerenteSupervisor& m_tela;
    QComboBox* m_login;
    QLineEdit* m_senha;
};
