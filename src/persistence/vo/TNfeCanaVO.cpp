/*
 * Maps TNfeCanaVO to NFE_CANA, including two one-to-many lists of child rows.
 */
#include "persistence/vo/TNfeCanaVO.h"

const Mapeamento& TNfeCanaVO::Mapa() {
    using V = TNfeCanaVO;
    // Built once and shared. Both lists gather child rows whose ID_NFE_CANA equals this row's ID.
    static const Mapeamento mapa = MapaDe<V>("TNfeCanaVO", "NFE_CANA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Safra), "SAFRA")
                                       .Coluna(PROP(MesAnoReferencia), "MES_ANO_REFERENCIA")
                                       .Muitos(PROP(ListaNfeCanaDeducoesSafraVO), "ID_NFE_CANA", "ID")
                                       .Muitos(PROP(ListaNfeCanaFornecimentoDiarioVO), "ID_NFE_CANA", "ID");
    return mapa;
}
