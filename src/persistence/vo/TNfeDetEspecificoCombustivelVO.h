/*
 * One fuel-detail row. TNfeDetalheVO embeds a single instance by value rather than a list.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DET_ESPECIFICO_COMBUSTIVEL.
class TNfeDetEspecificoCombustivelVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    // CodigoAnp is an int, while Codif below is text.
    int CodigoAnp = 0;
    double PercentualGasNatural = 0;
    QString Codif;
    double QuantidadeTempAmbiente = 0;
    QString UfConsumo;
    double BaseCalculoCide = 0;
    // Nothing in this class computes ValorCide from the base and the rate. All three are stored as
    // given.
    double AliquotaCide = 0;
    double ValorCide = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
