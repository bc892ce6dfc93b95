#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class TelaConfirmacao;

// Base of the cash dialogs' windows: before a key or the confirming button acts,
// the fields are copied into the view-model (Copia); Enter presses a focused button
// or takes the focused control's next step (Enter), the view-model's keys come next,
// and an Enter nobody took moves to the next control; closing the window is its
// "Cancela"; the focus follows the control the view-model names.
class JanelaCaixa : public QDialog {
    Q_OBJECT
public:
    JanelaCaixa(TelaConfirmacao& tela, const QString& titulo, QWidget* pai);

protected:
    // The fields into the view-model.
    virtual void Copia() {}
    // Enter on the control of that name; true when used.
    virtual bool Enter(const QString& controle) {
        Q_UNUSED(controle);
        return false;
    }
    // A row ending in the confirming and the cancelling button: the first copies the
    // fields and runs ConfirmarClick, the second runs Cancela.
    QHBoxLayout* LinhaBotoes(const QString& confirma, const QString& nomeConfirma, const QString& cancela,
                             const QString& nomeCancela);
    // The same with "Confirmar (F12)" and "Cancela (ESC)".
    QHBoxLayout* LinhaConfirmaCancela();
    // A password field named "Senha".
    static QLineEdit* CampoSenha(QWidget* pai);
    // "Dados Gerente/Supervisor:": the list of logins (the control `nomeLogin`) and the password.
    struct DadosGerente {
        QGroupBox* grupo;
        QComboBox* login;
        QLineEdit* senha;
    };
    DadosGerente CriaDadosGerente(const QString& nomeLogin, const QStringList& logins);
    // Focuses the control the view-model names now.
    void SegueFoco();

    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    TelaConfirmacao& m_tela;
};
