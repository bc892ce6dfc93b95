/*
 * Builds the NFE_NUMERO mapping once and returns that static instance; it lists only Id,
 * IdEmpresa, Serie and Numero, with no Transiente entry.
 */
#include "persistence/vo/TNfeNumeroVO.h"

const Mapeamento& TNfeNumeroVO::Mapa() {
    using V = TNfeNumeroVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeNumeroVO", "NFE_NUMERO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(Serie), "SERIE")
                                       .Coluna(PROP(Numero), "NUMERO");
    return mapa;
}
