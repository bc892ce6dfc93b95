/*
 * Child record of a TNfeTransporteVO, joined through IdNfeTransporte.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_TRANSPORTE_REBOQUE.
class TNfeTransporteReboqueVO : public TVO {
public:
    int Id = 0;
    int IdNfeTransporte = 0;
    QString Placa;
    QString Uf;
    QString Rntc;
    // Registered through Transiente in Mapa.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
