/*
 * Exposes TDavDetalheVO through the generic entity controller, with only the common operations
 * that Comuns builds for Lista.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TDavDetalheVO.h"

class TDavDetalheController : public ControllerEntidade<TDavDetalheController, TDavDetalheVO> {
public:
    static constexpr const char* Nome = "DavDetalheController.TDavDetalheController";
    static DescritorController Descritor() { return Comuns(Lista); }
};
