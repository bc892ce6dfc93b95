/*
 * Finds a controller's dispatch descriptor by its name. Each controller listed here contributes
 * one descriptor, built once on the first lookup. The local dispatcher resolves a class name
 * through this function and then picks the method lambda from the returned descriptor's method
 * map.
 */
#include "persistence/TController.h"

#include "persistence/controller/TControleEstoqueController.h"
#include "persistence/controller/TDAVController.h"
#include "persistence/controller/TDavDetalheController.h"
#include "persistence/controller/TEmpresaEnderecoController.h"
#include "persistence/controller/TFinLancamentoReceberController.h"
#include "persistence/controller/TNfceConfiguracaoController.h"
#include "persistence/controller/TNfceFechamentoController.h"
#include "persistence/controller/TNfceMovimentoController.h"
#include "persistence/controller/TNfceOperadorController.h"
#include "persistence/controller/TNfceSangriaController.h"
#include "persistence/controller/TNfceSuprimentoController.h"
#include "persistence/controller/TNfceTipoPagamentoController.h"
#include "persistence/controller/TNfceTurnoController.h"
#include "persistence/controller/TNfeConfiguracaoController.h"
#include "persistence/controller/TNfeFormaPagamentoController.h"
#include "persistence/controller/TNfeNumeroController.h"
#include "persistence/controller/TProdutoController.h"
#include "persistence/controller/TVendaController.h"
#include "persistence/controller/TVendedorController.h"
#include "persistence/controller/TViewNfceClienteController.h"

const DescritorController* ControllerPorNome(const QString& nome) {
    // A function-local static, so the list is built on the first call and lives until the program
    // exits; the pointers returned below stay valid for that whole time. A new controller is
    // reachable only after its Descritor() is added here.
    static const QList<DescritorController> controllers = {
        TNfceOperadorController::Descritor(),
        TNfceMovimentoController::Descritor(),
        TNfceConfiguracaoController::Descritor(),
        TNfceTipoPagamentoController::Descritor(),
        TNfceFechamentoController::Descritor(),
        TNfceSangriaController::Descritor(),
        TNfceSuprimentoController::Descritor(),
        TNfceTurnoController::Descritor(),
        TNfeFormaPagamentoController::Descritor(),
        TNfeConfiguracaoController::Descritor(),
        TNfeNumeroController::Descritor(),
        TProdutoController::Descritor(),
        TVendaController::Descritor(),
        TDAVController::Descritor(),
        TDavDetalheController::Descritor(),
        TEmpresaEnderecoController::Descritor(),
        TFinLancamentoReceberController::Descritor(),
        TVendedorController::Descritor(),
        TViewNfceClienteController::Descritor(),
        TControleEstoqueController::Descritor(),
    };
    // Linear search with an exact, case-sensitive name comparison; if two descriptors share a
    // name, the earlier one in the list wins.
    for (const DescritorController& controller : controllers)
        if (controller.nome == nome)
            return &controller;
    // An unknown name gives null, which the local dispatcher turns into a "Controller não
    // encontrado" error.
    return nullptr;
}
