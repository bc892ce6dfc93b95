#pragma once

#include "persistence/TController.h"

// Stock of the local products.
class TControleEstoqueController {
public:
    static constexpr const char* Nome = "ControleEstoqueController.TControleEstoqueController";

    // Adds `quantidade` (negative for a sale) to the product's stock: per company
    // in EMPRESA_PRODUTO for the kind "D", in PRODUTO for any other kind. False
    // when the kind is empty or the statement fails.
    static bool AtualizarEstoque(int produto, int empresa, const QString& tipo, double quantidade);

    static DescritorController Descritor();
};
