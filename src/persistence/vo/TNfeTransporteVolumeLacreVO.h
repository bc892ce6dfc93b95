/*
 * Leaf record joined to a TNfeTransporteVolumeVO through IdNfeTransporteVolume.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_TRANSPORTE_VOLUME_LACRE.
class TNfeTransporteVolumeLacreVO : public TVO {
public:
    int Id = 0;
    int IdNfeTransporteVolume = 0;
    QString Numero;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
