/*
 * Ties TVendedorVO to the generic entity controller; Descritor answers Comuns(Todas) and Nome
 * gives its name.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TVendedorVO.h"

class TVendedorController : public ControllerEntidade<TVendedorController, TVendedorVO> {
public:
    static constexpr const char* Nome = "VendedorController.TVendedorController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
