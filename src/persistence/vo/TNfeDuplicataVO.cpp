/*
 * Maps TNfeDuplicataVO onto NFE_DUPLICATA. It binds the header link, number, due date and value,
 * and registers Persiste through Transiente. The map is built once on the first call and then
 * shared.
 */
#include "persistence/vo/TNfeDuplicataVO.h"

const Mapeamento& TNfeDuplicataVO::Mapa() {
    using V = TNfeDuplicataVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeDuplicataVO", "NFE_DUPLICATA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(DataVencimento), "DATA_VENCIMENTO")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the same static map.
    return mapa;
}
