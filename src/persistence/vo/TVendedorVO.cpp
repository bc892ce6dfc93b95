/*
 * Builds the VENDEDOR mapping once and returns that static instance, with three plain columns
 * besides the Id.
 */
#include "persistence/vo/TVendedorVO.h"

const Mapeamento& TVendedorVO::Mapa() {
    using V = TVendedorVO;
    static const Mapeamento mapa = MapaDe<V>("TVendedorVO", "VENDEDOR")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdColaborador), "ID_COLABORADOR")
                                       .Coluna(PROP(Comissao), "COMISSAO")
                                       .Coluna(PROP(MetaVendas), "META_VENDAS");
    return mapa;
}
