/*
 * One import-tax row for an item. TNfeDetalheVO embeds exactly one by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_II.
class TNfeDetalheImpostoIiVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    // All four amounts are double and start at 0.
    double ValorBcIi = 0;
    double ValorDespesasAduaneiras = 0;
    double ValorImpostoImportacao = 0;
    double ValorIof = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
