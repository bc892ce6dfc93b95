/*
 * One PIS tax row for an item. TNfeDetalheVO embeds exactly one by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_PIS.
class TNfeDetalheImpostoPisVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString CstPis;
    double QuantidadeVendida = 0;
    double ValorBaseCalculoPis = 0;
    // Both rate forms are stored. ValorPis is kept as given, not derived here.
    double AliquotaPisPercentual = 0;
    double AliquotaPisReais = 0;
    double ValorPis = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
