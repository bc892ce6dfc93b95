/*
 * Maps TNfceSuprimentoVO to NFCE_SUPRIMENTO: the key, the owning movimento id, a date, a value and
 * two text columns.
 */
#include "persistence/vo/TNfceSuprimentoVO.h"

const Mapeamento& TNfceSuprimentoVO::Mapa() {
    using V = TNfceSuprimentoVO;
    // Built once on the first call and shared. The ListaNfceSuprimentoVO link in TNfceMovimentoVO
    // matches against ID_NFCE_MOVIMENTO.
    static const Mapeamento mapa = MapaDe<V>("TNfceSuprimentoVO", "NFCE_SUPRIMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceMovimento), "ID_NFCE_MOVIMENTO")
                                       .Coluna(PROP(DataSuprimento), "DATA_SUPRIMENTO")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Coluna(PROP(Observacao), "OBSERVACAO")
                                       .Coluna(PROP(Descricao), "DESCRICAO");
    return mapa;
}
