#pragma once

// The persistence headers of the cash session.

#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "persistence/controller/TNfceFechamentoController.h"
#include "persistence/controller/TNfceMovimentoController.h"
#include "persistence/controller/TNfceOperadorController.h"
#include "persistence/controller/TNfceSangriaController.h"
#include "persistence/controller/TNfceSuprimentoController.h"
#include "persistence/controller/TNfceTurnoController.h"
