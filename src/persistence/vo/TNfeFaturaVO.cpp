/*
 * Builds the NFE_FATURA mapping for TNfeFaturaVO once and hands back that one instance on each
 * call.
 */
#include "persistence/vo/TNfeFaturaVO.h"

const Mapeamento& TNfeFaturaVO::Mapa() {
    using V = TNfeFaturaVO;
    // The function-local static is set up on the first call only; Persiste goes through Transiente
    // rather than Coluna, so it sits apart from the column entries.
    static const Mapeamento mapa = MapaDe<V>("TNfeFaturaVO", "NFE_FATURA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(ValorOriginal), "VALOR_ORIGINAL")
                                       .Coluna(PROP(ValorDesconto), "VALOR_DESCONTO")
                                       .Coluna(PROP(ValorLiquido), "VALOR_LIQUIDO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
