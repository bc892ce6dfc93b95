/*
 * Looks up a product by a code in the column its kind selects, and refuses a non-numeric code for
 * the numeric columns.
 */
#include "persistence/controller/TProdutoController.h"

std::unique_ptr<TProdutoVO> TProdutoController::ConsultaPorTipo(const QString& codigo, int tipo) {
    static const char* const colunas[] = {"CODIGO_BALANCA", "GTIN", "CODIGO_INTERNO", "ID"};
    // Kinds 1 and 4 are numeric; for example, code "ABC" with kind 4 answers null without a query.
    const bool colunaNumerica = tipo == 1 || tipo == 4;
    bool numero = false;
    codigo.trimmed().toLongLong(&numero);
    if (colunaNumerica && !numero)
        return nullptr;
    // Only the check trims the code; the filter compares it as given. Kinds outside 1 to 4 get an
    // empty filter.
    const Filtro filtro = tipo >= 1 && tipo <= 4 ? Filtro::Igual(colunas[tipo - 1], codigo) : Filtro();
    return TVornORM::ConsultarObjeto<TProdutoVO>(filtro, true);
}
