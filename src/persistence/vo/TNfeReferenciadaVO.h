/*
 * Record linking a parent row by IdNfeCabecalho to a ChaveAcesso text value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_REFERENCIADA.
class TNfeReferenciadaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString ChaveAcesso;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
