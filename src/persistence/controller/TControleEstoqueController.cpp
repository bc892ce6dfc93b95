/*
 * Adds a quantity to a product's stock in one UPDATE, per company or for the product as a whole,
 * depending on the stock kind. It also exposes this as a method callable by name.
 */
#include "persistence/controller/TControleEstoqueController.h"

#include "persistence/TVornORM.h"

bool TControleEstoqueController::AtualizarEstoque(int produto, int empresa, const QString& tipo,
                                                  double quantidade) {
    if (tipo.isEmpty())
        return false;
    // COALESCE counts a null stock as 0, so the first movement sets the stock to the quantity
    // itself. The cast keeps the bound value a double.
    const QString soma =
        "QUANTIDADE_ESTOQUE = COALESCE(QUANTIDADE_ESTOQUE, 0) + CAST(? AS DOUBLE PRECISION) ";
    // Values bind in placeholder order: quantity, then product, then company.
    if (tipo == "D")
        return TVornORM::ComandoSQL("update EMPRESA_PRODUTO set " + soma +
                                        "where ID_PRODUTO= ? and ID_EMPRESA= ?",
                                    {quantidade, produto, empresa});
    return TVornORM::ComandoSQL("update PRODUTO set " + soma + "where ID= ?", {quantidade, produto});
}

DescritorController TControleEstoqueController::Descritor() {
    DescritorController d{Nome, {}};
    // Parameters are read by position: product, company, kind, quantity.
    d.metodos["AtualizarEstoque"] = [](const QVariantList& p) {
        namespace P = ParametroController;
        return RetornoController{nullptr, nullptr,
                                 AtualizarEstoque(P::ComoInteiro(p, 0), P::ComoInteiro(p, 1),
                                                  P::ComoTexto(p, 2), P::ComoDecimal(p, 3))};
    };
    return d;
}
