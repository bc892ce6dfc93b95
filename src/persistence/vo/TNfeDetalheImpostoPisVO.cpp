/*
 * Maps TNfeDetalheImpostoPisVO onto NFE_DETALHE_IMPOSTO_PIS, with the same field layout as the
 * COFINS map: CST, quantity, base, percentage rate, per-unit rate and value. Persiste is
 * registered through Transiente. The map is built once.
 */
#include "persistence/vo/TNfeDetalheImpostoPisVO.h"

const Mapeamento& TNfeDetalheImpostoPisVO::Mapa() {
    using V = TNfeDetalheImpostoPisVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeDetalheImpostoPisVO", "NFE_DETALHE_IMPOSTO_PIS")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(CstPis), "CST_PIS")
                                       .Coluna(PROP(QuantidadeVendida), "QUANTIDADE_VENDIDA")
                                       .Coluna(PROP(ValorBaseCalculoPis), "VALOR_BASE_CALCULO_PIS")
                                       .Coluna(PROP(AliquotaPisPercentual), "ALIQUOTA_PIS_PERCENTUAL")
                                       .Coluna(PROP(AliquotaPisReais), "ALIQUOTA_PIS_REAIS")
                                       .Coluna(PROP(ValorPis), "VALOR_PIS")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the single static instance.
    return mapa;
}
