/*
 * One weapon-detail row. TNfeDetalheVO keeps these in a ListaVO, so one item can hold several.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DET_ESPECIFICO_ARMAMENTO.
class TNfeDetEspecificoArmamentoVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    // Stored as a plain int code.
    int TipoArma = 0;
    QString NumeroSerieArma;
    QString NumeroSerieCano;
    QString Descricao;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
