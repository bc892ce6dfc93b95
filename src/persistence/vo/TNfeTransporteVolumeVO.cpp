/*
 * Builds the NFE_TRANSPORTE_VOLUME mapping once and returns that static instance on each call.
 */
#include "persistence/vo/TNfeTransporteVolumeVO.h"

const Mapeamento& TNfeTransporteVolumeVO::Mapa() {
    using V = TNfeTransporteVolumeVO;
    // Sits between two levels: its ID_NFE_TRANSPORTE column pairs with the parent's Muitos entry,
    // and its own Muitos ties lacre rows through ID_NFE_TRANSPORTE_VOLUME to this row's ID.
    static const Mapeamento mapa =
        MapaDe<V>("TNfeTransporteVolumeVO", "NFE_TRANSPORTE_VOLUME")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeTransporte), "ID_NFE_TRANSPORTE")
            .Coluna(PROP(Quantidade), "QUANTIDADE")
            .Coluna(PROP(Especie), "ESPECIE")
            .Coluna(PROP(Marca), "MARCA")
            .Coluna(PROP(Numeracao), "NUMERACAO")
            .Coluna(PROP(PesoLiquido), "PESO_LIQUIDO")
            .Coluna(PROP(PesoBruto), "PESO_BRUTO")
            .Transiente(PROP(Persiste), "PERSISTE")
            .Muitos(PROP(ListaNfeTransporteVolumeLacreVO), "ID_NFE_TRANSPORTE_VOLUME", "ID");
    return mapa;
}
