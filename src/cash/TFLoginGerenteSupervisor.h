#pragma once

#include "Util/TelaDialogo.h"
#include "persistence/vo/TNfceOperadorVO.h"

#include <QStringList>

// "Login Gerente/Supervisor": a manager or supervisor authorises a command. The
// caller sets GerenteOuSupervisor ("G" asks for a manager, empty accepts "G" or
// "S"), opens the screen modally and reads LoginOK and Permissoes afterwards.
class TFLoginGerenteSupervisor : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Login MEMBER Login NOTIFY Alterada)
    Q_PROPERTY(QString Senha MEMBER Senha NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Login Gerente/Supervisor";

    explicit TFLoginGerenteSupervisor(QObject* pai = nullptr);

    // Fills the list of logins.
    void FormShow();
    // F12 / "Confirmar (F12)".
    void Confirma() override;
    // Esc / "Cancela (ESC)".
    void Cancela() override;

    QString GerenteOuSupervisor;
    QStringList Logins;
    QString Login, Senha;

    bool LoginOK = false;
    TNfceOperadorVO Permissoes;
};
