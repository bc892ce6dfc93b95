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

    // Fills the list of logins and preselects the first one who can authorise: the
    // required level and, when `Direito` is set, that right; none when nobody can.
    void FormShow();
    // F12 / "Confirmar (F12)".
    void Confirma() override;
    // Esc / "Cancela (ESC)".
    void Cancela() override;
    // Enter: from the login to the password, and the password confirms; true when used.
    bool Enter(const QString& controle);

    QString GerenteOuSupervisor;
    // The right the caller checks afterwards ("MF2", "F9", "Libera", ...); empty for none.
    QString Direito;
    QStringList Logins;
    QString Login, Senha;

    bool LoginOK = false;
    TNfceOperadorVO Permissoes;

    // Opens the screen modally in the mode `gerenteOuSupervisor`, for the right `direito`:
    // the rights of the one who logged in; nothing when the screen was cancelled, or when
    // the data were wrong, after `incorretos` has told the person so.
    static std::optional<TNfceOperadorVO> PedeAutorizacao(const QString& gerenteOuSupervisor,
                                                          const std::function<void()>& incorretos,
                                                          const QString& direito = {});

private:
    bool NivelAceito(const QString& nivel) const;
};
