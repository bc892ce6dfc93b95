/*
 * Record under a parent row by IdNfeCabecalho, holding the text fields Identificador and Origem.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_PROCESSO_REFERENCIADO.
class TNfeProcessoReferenciadoVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString Identificador;
    QString Origem;
    // Registered via Transiente in Mapa.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
