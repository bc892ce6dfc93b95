/*
 * Exposes TNfeConfiguracaoVO through the generic entity controller, registered under Nome with
 * only the common operations Comuns builds for Leitura.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfeConfiguracaoVO.h"

class TNfeConfiguracaoController : public ControllerEntidade<TNfeConfiguracaoController, TNfeConfiguracaoVO> {
public:
    static constexpr const char* Nome = "NfeConfiguracaoController.TNfeConfiguracaoController";
    static DescritorController Descritor() { return Comuns(Leitura); }
};
