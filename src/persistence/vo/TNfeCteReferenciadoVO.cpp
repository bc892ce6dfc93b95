/*
 * Maps TNfeCteReferenciadoVO to NFE_CTE_REFERENCIADO. Persiste is registered through Transiente,
 * while the other entries use Coluna.
 */
#include "persistence/vo/TNfeCteReferenciadoVO.h"

const Mapeamento& TNfeCteReferenciadoVO::Mapa() {
    using V = TNfeCteReferenciadoVO;
    // Built on the first call and shared by every caller.
    static const Mapeamento mapa = MapaDe<V>("TNfeCteReferenciadoVO", "NFE_CTE_REFERENCIADO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(ChaveAcesso), "CHAVE_ACESSO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
