/*
 * Exposes TNfceTurnoVO through the generic entity controller, with the common operations Comuns
 * builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceTurnoVO.h"

class TNfceTurnoController : public ControllerEntidade<TNfceTurnoController, TNfceTurnoVO> {
public:
    static constexpr const char* Nome = "NfceTurnoController.TNfceTurnoController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
