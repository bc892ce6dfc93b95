/*
 * Builds the NFE_TRANSPORTE_REBOQUE mapping once and returns that static instance on each call.
 */
#include "persistence/vo/TNfeTransporteReboqueVO.h"

const Mapeamento& TNfeTransporteReboqueVO::Mapa() {
    using V = TNfeTransporteReboqueVO;
    // ID_NFE_TRANSPORTE here is the column that TNfeTransporteVO names in its Muitos entry for
    // ListaNfeTransporteReboqueVO.
    static const Mapeamento mapa = MapaDe<V>("TNfeTransporteReboqueVO", "NFE_TRANSPORTE_REBOQUE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeTransporte), "ID_NFE_TRANSPORTE")
                                       .Coluna(PROP(Placa), "PLACA")
                                       .Coluna(PROP(Uf), "UF")
                                       .Coluna(PROP(Rntc), "RNTC")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
