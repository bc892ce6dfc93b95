/*
 * Record pairing IdEmpresa and a text Serie with an integer Numero.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_NUMERO.
class TNfeNumeroVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    QString Serie;
    int Numero = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
