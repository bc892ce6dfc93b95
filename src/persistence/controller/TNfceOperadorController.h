#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceOperadorVO.h"

// Operators. Passwords are written as hashes; the stored password never leaves
// this controller.
class TNfceOperadorController : public ControllerEntidade<TNfceOperadorController, TNfceOperadorVO> {
public:
    static constexpr const char* Nome = "NfceOperadorController.TNfceOperadorController";

    // The operator of that login, with its related objects, when the password
    // matches; null otherwise. A clear-text password left by an older copy is
    // accepted once and replaced by its hash.
    static std::unique_ptr<TNfceOperadorVO> Usuario(const QString& login, const QString& senha);

    static int Insere(const TNfceOperadorVO& operador);
    static bool Altera(const TNfceOperadorVO& operador);
    static std::unique_ptr<TNfceOperadorVO> ConsultaObjeto(const Filtro& filtro);
    static ListaVO<TNfceOperadorVO> ConsultaLista(const Filtro& filtro);

    static DescritorController Descritor();
};
