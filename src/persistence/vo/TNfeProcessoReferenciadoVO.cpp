/*
 * Builds the NFE_PROCESSO_REFERENCIADO mapping once and returns the same static instance on each
 * call.
 */
#include "persistence/vo/TNfeProcessoReferenciadoVO.h"

const Mapeamento& TNfeProcessoReferenciadoVO::Mapa() {
    using V = TNfeProcessoReferenciadoVO;
    // Two text columns plus the parent key; Persiste is registered through Transiente.
    static const Mapeamento mapa = MapaDe<V>("TNfeProcessoReferenciadoVO", "NFE_PROCESSO_REFERENCIADO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Identificador), "IDENTIFICADOR")
                                       .Coluna(PROP(Origem), "ORIGEM")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
