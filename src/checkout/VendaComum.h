#pragma once

// The headers the sale's rules share. The persistence mapping and Util/Biblioteca.h
// each declare their own class ErroConversao; the sale reads the mapping's under
// another name so that both can be used in one file. Include this first.

#define ErroConversao ErroConversaoMapeamento
#include "persistence/TSessaoUsuario.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "persistence/vo/TNfeNumeroVO.h"
#include "persistence/vo/TVendedorVO.h"
#undef ErroConversao

#include "Util/Biblioteca.h"
