/*
 * Builds the UNIDADE_PRODUTO mapping once and returns that static instance; it has three plain
 * columns besides the Id and no relations.
 */
#include "persistence/vo/TUnidadeProdutoVO.h"

const Mapeamento& TUnidadeProdutoVO::Mapa() {
    using V = TUnidadeProdutoVO;
    static const Mapeamento mapa = MapaDe<V>("TUnidadeProdutoVO", "UNIDADE_PRODUTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Sigla), "SIGLA")
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Coluna(PROP(PodeFracionar), "PODE_FRACIONAR");
    return mapa;
}
