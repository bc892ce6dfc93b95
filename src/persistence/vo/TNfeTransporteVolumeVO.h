/*
 * Middle record of the transport tree: points up through IdNfeTransporte and holds a list of
 * TNfeTransporteVolumeLacreVO below.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfeTransporteVolumeLacreVO.h"

// A row of NFE_TRANSPORTE_VOLUME.
class TNfeTransporteVolumeVO : public TVO {
public:
    int Id = 0;
    int IdNfeTransporte = 0;
    // Integer count, while the two weights are doubles.
    int Quantidade = 0;
    QString Especie;
    QString Marca;
    QString Numeracao;
    double PesoLiquido = 0;
    double PesoBruto = 0;
    QString Persiste;

    // Related through Muitos in Mapa to lacre rows whose ID_NFE_TRANSPORTE_VOLUME pairs with Id.
    ListaVO<TNfeTransporteVolumeLacreVO> ListaNfeTransporteVolumeLacreVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
