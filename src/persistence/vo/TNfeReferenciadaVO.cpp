/*
 * Builds the NFE_REFERENCIADA mapping once and returns that static instance on each call.
 */
#include "persistence/vo/TNfeReferenciadaVO.h"

const Mapeamento& TNfeReferenciadaVO::Mapa() {
    using V = TNfeReferenciadaVO;
    // Only the parent key and CHAVE_ACESSO are columns; Persiste is registered through Transiente.
    static const Mapeamento mapa = MapaDe<V>("TNfeReferenciadaVO", "NFE_REFERENCIADA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(ChaveAcesso), "CHAVE_ACESSO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
