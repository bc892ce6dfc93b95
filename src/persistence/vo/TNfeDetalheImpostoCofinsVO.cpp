/*
 * Maps TNfeDetalheImpostoCofinsVO onto NFE_DETALHE_IMPOSTO_COFINS. The CST, quantity, base,
 * percentage rate, per-unit rate and resulting value each get a column, and Persiste is registered
 * through Transiente. The map is built once and shared.
 */
#include "persistence/vo/TNfeDetalheImpostoCofinsVO.h"

const Mapeamento& TNfeDetalheImpostoCofinsVO::Mapa() {
    using V = TNfeDetalheImpostoCofinsVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeDetalheImpostoCofinsVO", "NFE_DETALHE_IMPOSTO_COFINS")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(CstCofins), "CST_COFINS")
                                       .Coluna(PROP(QuantidadeVendida), "QUANTIDADE_VENDIDA")
                                       .Coluna(PROP(BaseCalculoCofins), "BASE_CALCULO_COFINS")
                                       .Coluna(PROP(AliquotaCofinsPercentual), "ALIQUOTA_COFINS_PERCENTUAL")
                                       .Coluna(PROP(AliquotaCofinsReais), "ALIQUOTA_COFINS_REAIS")
                                       .Coluna(PROP(ValorCofins), "VALOR_COFINS")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the single static map.
    return mapa;
}
