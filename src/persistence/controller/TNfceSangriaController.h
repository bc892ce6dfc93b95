/*
 * Exposes TNfceSangriaVO through the generic entity controller, registered under Nome with the
 * common operations Comuns builds for Todas.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceSangriaVO.h"

class TNfceSangriaController : public ControllerEntidade<TNfceSangriaController, TNfceSangriaVO> {
public:
    static constexpr const char* Nome = "NfceSangriaController.TNfceSangriaController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
