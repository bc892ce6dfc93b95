/*
 * Lets a manager or supervisor authorise a command. PedeAutorizacao builds the screen, sets the
 * mode and the right, preselects a login with FormShow and opens the screen modally. Confirma
 * always closes with mrOk and leaves the result in LoginOK and Permissoes, so only Cancela yields
 * mrCancel.
 */
#include "cash/TFLoginGerenteSupervisor.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "cash/OperacoesCaixa.h"
#include "persistence/Filtro.h"
#include "persistence/controller/TNfceOperadorController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logLoginGerente, "pdv.login.gerente")

TFLoginGerenteSupervisor::TFLoginGerenteSupervisor(QObject* pai) : TelaConfirmacao(pai) {}

bool TFLoginGerenteSupervisor::NivelAceito(const QString& nivel) const {
    // Example: mode "G" refuses a login of level "S", while an empty mode accepts both.
    return GerenteOuSupervisor.isEmpty() ? (nivel == "G" || nivel == "S") : nivel == GerenteOuSupervisor;
}

void TFLoginGerenteSupervisor::FormShow() {
    Logins.clear();
    Login.clear();
    for (const auto& operador : TNfceOperadorController::ConsultaLista(Filtro("ID > 0 ORDER BY LOGIN"))) {
        Logins << operador->Login;
        if (Login.isEmpty() && NivelAceito(operador->NivelAutorizacao.trimmed()) &&
            (Direito.isEmpty() || DireitoOperador(*operador, Direito) == "SIM"))
            Login = operador->Login;
    }
    // When someone was preselected, the focus goes straight to the password.
    DefineFoco(Login.isEmpty() ? "Login" : "Senha");
}

void TFLoginGerenteSupervisor::Confirma() {
    // Both results are reset first, so wrong data or a database error leave LoginOK false.
    // Permissoes keeps the login's rights even when its level is refused.
    LoginOK = false;
    Permissoes = TNfceOperadorVO();
    try {
        auto operador = TNfceOperadorController::Usuario(Login.trimmed(), Senha);
        if (operador) {
            Permissoes = *operador;
            LoginOK = NivelAceito(operador->NivelAutorizacao.trimmed());
        }
    } catch (const std::exception& erro) {
        qCWarning(logLoginGerente) << "login de gerente/supervisor:" << erro.what();
    }
    Senha.clear();
    Fecha(mrOk);
}

bool TFLoginGerenteSupervisor::Enter(const QString& controle) {
    if (controle == "Login")
        DefineFoco("Senha");
    else if (controle == "Senha")
        Confirma();
    else
        return false;
    return true;
}

void TFLoginGerenteSupervisor::Cancela() {
    LoginOK = false;
    Senha.clear();
    Fecha(mrCancel);
}

std::optional<TNfceOperadorVO>
TFLoginGerenteSupervisor::PedeAutorizacao(const QString& gerenteOuSupervisor,
                                          const std::function<void()>& incorretos, const QString& direito) {
    TFLoginGerenteSupervisor login;
    login.GerenteOuSupervisor = gerenteOuSupervisor;
    login.Direito = direito;
    login.FormShow();
    if (GetInteracao().AbreTelaModal(login) != mrOk)
        return std::nullopt;
    // Here mrOk with LoginOK false means the data were wrong, so the caller's message runs once.
    if (!login.LoginOK) {
        incorretos();
        return std::nullopt;
    }
    return login.Permissoes;
}
