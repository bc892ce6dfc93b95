/*
 * Maps TNfceSangriaVO to NFCE_SANGRIA: the key, the owning movimento id, a date, a value and two
 * text columns.
 */
#include "persistence/vo/TNfceSangriaVO.h"

const Mapeamento& TNfceSangriaVO::Mapa() {
    using V = TNfceSangriaVO;
    // Built once and shared. The ListaNfceSangriaVO link in TNfceMovimentoVO matches against
    // ID_NFCE_MOVIMENTO.
    static const Mapeamento mapa = MapaDe<V>("TNfceSangriaVO", "NFCE_SANGRIA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceMovimento), "ID_NFCE_MOVIMENTO")
                                       .Coluna(PROP(DataSangria), "DATA_SANGRIA")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Coluna(PROP(Observacao), "OBSERVACAO")
                                       .Coluna(PROP(Descricao), "DESCRICAO");
    return mapa;
}
