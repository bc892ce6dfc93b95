/*
 * Inserts a cash session and reads it back by its new key, with its related objects, so the caller
 * receives the stored row.
 */
#include "persistence/controller/TNfceMovimentoController.h"

std::unique_ptr<TNfceMovimentoVO>
TNfceMovimentoController::IniciaMovimento(const TNfceMovimentoVO& movimento) {
    const int chave = TVornORM::Inserir(movimento);
    return TVornORM::ConsultarObjeto<TNfceMovimentoVO>(Filtro::Igual("ID", chave), true);
}
