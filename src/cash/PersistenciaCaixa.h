#pragma once

// The persistence headers of the cash session. The mapping and Util/Biblioteca.h
// each declare a class ErroConversao; here the mapping's is read under another
// name so that both can be used in one file. Include this before Biblioteca.h.

#define ErroConversao ErroConversaoMapeamento
#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "persistence/controller/TNfceFechamentoController.h"
#include "persistence/controller/TNfceMovimentoController.h"
#include "persistence/controller/TNfceOperadorController.h"
#include "persistence/controller/TNfceSangriaController.h"
#include "persistence/controller/TNfceSuprimentoController.h"
#include "persistence/controller/TNfceTurnoController.h"
#undef ErroConversao
