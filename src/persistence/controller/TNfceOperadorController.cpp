/*
 * Keeps operator passwords hashed in storage and out of every answer. Writes go through a copy
 * whose clear-text password is hashed, lookups clear the password field, and login compares
 * against the stored value. When login matches a stored clear-text password, that password is
 * rewritten as a hash.
 */
#include "persistence/controller/TNfceOperadorController.h"

#include "persistence/SenhaOperador.h"

namespace {

// Works on a clone so the caller's object keeps its own password. An empty password or one already
// hashed is left as it is, so a stored hash is never hashed a second time.
std::unique_ptr<TNfceOperadorVO> ComSenhaProtegida(const TNfceOperadorVO& operador) {
    auto copia = Clone(&operador);
    if (!copia->Senha.isEmpty() && !SenhaOperador::EhHash(copia->Senha))
        copia->Senha = SenhaOperador::Hash(copia->Senha);
    return copia;
}

} // namespace

std::unique_ptr<TNfceOperadorVO> TNfceOperadorController::Usuario(const QString& login,
                                                                  const QString& senha) {
    auto operador = TVornORM::ConsultarObjeto<TNfceOperadorVO>(Filtro::Igual("LOGIN", login), true);
    // An unknown login and a wrong password both give null, and the caller cannot tell them apart.
    if (!operador || !SenhaOperador::Confere(senha, operador->Senha))
        return nullptr;
    // Confere has already accepted the typed password, so its hash is what replaces the stored
    // clear text.
    if (!SenhaOperador::EhHash(operador->Senha))
        TVornORM::ComandoSQL("UPDATE NFCE_OPERADOR SET SENHA = ? WHERE ID = ?",
                             {SenhaOperador::Hash(senha), operador->Id});
    // Cleared even after a successful login, so not even the hash reaches the caller.
    operador->Senha.clear();
    return operador;
}

int TNfceOperadorController::Insere(const TNfceOperadorVO& operador) {
    // The base class's Insere is named explicitly because this class's own Insere hides it; the
    // same holds for the other overrides below.
    return ControllerEntidade::Insere(*ComSenhaProtegida(operador));
}

bool TNfceOperadorController::Altera(const TNfceOperadorVO& operador) {
    return ControllerEntidade::Altera(*ComSenhaProtegida(operador));
}

std::unique_ptr<TNfceOperadorVO> TNfceOperadorController::ConsultaObjeto(const Filtro& filtro) {
    auto operador = ControllerEntidade::ConsultaObjeto(filtro);
    if (operador)
        operador->Senha.clear();
    return operador;
}

ListaVO<TNfceOperadorVO> TNfceOperadorController::ConsultaLista(const Filtro& filtro) {
    ListaVO<TNfceOperadorVO> lista = ControllerEntidade::ConsultaLista(filtro);
    for (const auto& operador : lista)
        operador->Senha.clear();
    return lista;
}

DescritorController TNfceOperadorController::Descritor() {
    DescritorController d = Comuns();
    d.metodos["Usuario"] = [](const QVariantList& p) {
        namespace P = ParametroController;
        // Login and password are read from positions 0 and 1; the operator, or null, goes in the
        // object slot of the reply.
        return RetornoController{Usuario(P::ComoTexto(p, 0), P::ComoTexto(p, 1)), nullptr, std::nullopt};
    };
    return d;
}
