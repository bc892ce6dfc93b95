/*
 * Builds the NFE_TRANSPORTE_VOLUME_LACRE mapping once and returns that static instance.
 */
#include "persistence/vo/TNfeTransporteVolumeLacreVO.h"

const Mapeamento& TNfeTransporteVolumeLacreVO::Mapa() {
    using V = TNfeTransporteVolumeLacreVO;
    // ID_NFE_TRANSPORTE_VOLUME is the column TNfeTransporteVolumeVO names in its Muitos entry;
    // Numero is text, not int.
    static const Mapeamento mapa = MapaDe<V>("TNfeTransporteVolumeLacreVO", "NFE_TRANSPORTE_VOLUME_LACRE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeTransporteVolume), "ID_NFE_TRANSPORTE_VOLUME")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
