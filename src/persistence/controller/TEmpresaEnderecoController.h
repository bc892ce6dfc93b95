/*
 * Exposes TEmpresaEnderecoVO through the generic entity controller, registered under Nome with the
 * common operations that Comuns builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TEmpresaEnderecoVO.h"

class TEmpresaEnderecoController : public ControllerEntidade<TEmpresaEnderecoController, TEmpresaEnderecoVO> {
public:
    static constexpr const char* Nome = "EmpresaEnderecoController.TEmpresaEnderecoController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
