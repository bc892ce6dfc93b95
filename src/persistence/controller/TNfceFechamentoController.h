/*
 * Exposes TNfceFechamentoVO through the generic entity controller, registered under Nome with the
 * common operations Comuns builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceFechamentoVO.h"

class TNfceFechamentoController : public ControllerEntidade<TNfceFechamentoController, TNfceFechamentoVO> {
public:
    static constexpr const char* Nome = "NfceFechamentoController.TNfceFechamentoController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
