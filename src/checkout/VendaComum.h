#pragma once

// The headers the sale's rules share.

#include "persistence/TSessaoUsuario.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "persistence/vo/TNfeNumeroVO.h"
#include "persistence/vo/TVendedorVO.h"

#include "Util/Biblioteca.h"
