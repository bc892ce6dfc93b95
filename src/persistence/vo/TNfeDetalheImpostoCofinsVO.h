/*
 * One COFINS tax row for an item. TNfeDetalheVO embeds exactly one by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_COFINS.
class TNfeDetalheImpostoCofinsVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString CstCofins;
    double QuantidadeVendida = 0;
    double BaseCalculoCofins = 0;
    // The percentage rate and the per-unit rate are separate fields. This class derives
    // ValorCofins from neither of them.
    double AliquotaCofinsPercentual = 0;
    double AliquotaCofinsReais = 0;
    double ValorCofins = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
