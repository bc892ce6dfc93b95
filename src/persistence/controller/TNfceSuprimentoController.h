/*
 * Exposes TNfceSuprimentoVO through the generic entity controller, registered under Nome with the
 * common operations Comuns builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceSuprimentoVO.h"

class TNfceSuprimentoController : public ControllerEntidade<TNfceSuprimentoController, TNfceSuprimentoVO> {
public:
    static constexpr const char* Nome = "NfceSuprimentoController.TNfceSuprimentoController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
