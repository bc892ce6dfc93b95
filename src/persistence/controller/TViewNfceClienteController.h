/*
 * Ties TViewNfceClienteVO to the generic entity controller, which takes this class as its first
 * template argument; Descritor answers Comuns(Todas).
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TViewNfceClienteVO.h"

class TViewNfceClienteController : public ControllerEntidade<TViewNfceClienteController, TViewNfceClienteVO> {
public:
    static constexpr const char* Nome = "ViewNfceClienteController.TViewNfceClienteController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
