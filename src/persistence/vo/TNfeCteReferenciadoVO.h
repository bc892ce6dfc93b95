/*
 * Plain fields for one referenced key row under a header, linked by IdNfeCabecalho; Persiste is
 * mapped through Transiente rather than Coluna.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_CTE_REFERENCIADO.
class TNfeCteReferenciadoVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString ChaveAcesso;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
