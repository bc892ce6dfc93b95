/*
 * Record tied to a parent row through IdNfeCabecalho, with Mapa holding its column layout.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_FATURA.
class TNfeFaturaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString Numero;
    double ValorOriginal = 0;
    double ValorDesconto = 0;
    double ValorLiquido = 0;
    // Registered through Transiente in Mapa, unlike the other fields.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
