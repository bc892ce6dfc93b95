/*
 * Exposes TNfceConfiguracaoVO through the generic entity controller, registered under Nome with
 * the common operations that Comuns builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceConfiguracaoVO.h"

class TNfceConfiguracaoController
    : public ControllerEntidade<TNfceConfiguracaoController, TNfceConfiguracaoVO> {
public:
    static constexpr const char* Nome = "NfceConfiguracaoController.TNfceConfiguracaoController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
