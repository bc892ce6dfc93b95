#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class TFLoginGerenteSupervisor;

// "Login Gerente/Supervisor": login list and password bound to TFLoginGerenteSupervisor.
class LoginGerenteSupervisorView : public QDialog {
    Q_OBJECT
public:
    explicit LoginGerenteSupervisorView(TFLoginGerenteSupervisor& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Confirma();

    TFLoginGerenteSupervisor& m_tela;
    QComboBox* m_login;
    QLineEdit* m_senha;
};
