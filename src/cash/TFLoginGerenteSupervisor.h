#pragma once

#include "Util/TelaDialogo.h"
#include "persistence/vo/TNfceOperadorVO.h"

#include <QStringList>
#include <functional>
#include <optional>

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

    // Opens the screen modally in the mode `gerenteOuSupervisor`: the rights of the one who
    // logged in; nothing when the screen was cancelled, or when the data were wrong, after
    // `incorretos` has told the person so.
    static std::optional<TNfceOperadorVO> PedeAutorizacao(const QString& gerenteOuSupervisor,
                                                          const std::function<void()>& incorretos);
};
