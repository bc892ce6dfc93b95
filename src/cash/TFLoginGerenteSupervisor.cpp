#include "cash/TFLoginGerenteSupervisor.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "persistence/Filtro.h"
#include "persistence/controller/TNfceOperadorController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logLoginGerente, "pdv.login.gerente")

TFLoginGerenteSupervisor::TFLoginGerenteSupervisor(QObject* pai) : TelaConfirmacao(pai) {}

void TFLoginGerenteSupervisor::FormShow() {
    Logins.clear();
    for (const auto& operador : TNfceOperadorController::ConsultaLista(Filtro("ID > 0 ORDER BY LOGIN")))
        Logins << operador->Login;
    DefineFoco(Logins.isEmpty() ? "Login" : "Senha");
}

void TFLoginGerenteSupervisor::Confirma() {
    LoginOK = false;
    Permissoes = TNfceOperadorVO();
    try {
        auto operador = TNfceOperadorController::Usuario(Login.trimmed(), Senha);
        if (operador) {
            Permissoes = *operador;
            const QString nivel = operador->NivelAutorizacao.trimmed();
            LoginOK =
                GerenteOuSupervisor.isEmpty() ? (nivel == "G" || nivel == "S") : nivel == GerenteOuSupervisor;
        }
    } catch (const std::exception& erro) {
        qCWarning(logLoginGerente) << "login de gerente/supervisor:" << erro.what();
    }
    Senha.clear();
    Fecha(mrOk);
}

void TFLoginGerenteSupervisor::Cancela() {
    LoginOK = false;
    Senha.clear();
    Fecha(mrCancel);
}

std::optional<TNfceOperadorVO>
TFLoginGerenteSupervisor::PedeAutorizacao(const QString& gerenteOuSupervisor,
                                          const std::function<void()>& incorretos) {
    TFLoginGerenteSupervisor login;
    login.GerenteOuSupervisor = gerenteOuSupervisor;
    login.FormShow();
    if (GetInteracao().AbreTelaModal(login) != mrOk)
        return std::nullopt;
    if (!login.LoginOK) {
        incorretos();
        return std::nullopt;
    }
    return login.Permissoes;
}
