/*
 * Maps TNfeDetalheImpostoIiVO onto NFE_DETALHE_IMPOSTO_II. It binds the base, customs expenses,
 * import tax and IOF as columns, and registers Persiste through Transiente. The map is built once
 * on the first call.
 */
#include "persistence/vo/TNfeDetalheImpostoIiVO.h"

const Mapeamento& TNfeDetalheImpostoIiVO::Mapa() {
    using V = TNfeDetalheImpostoIiVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeDetalheImpostoIiVO", "NFE_DETALHE_IMPOSTO_II")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(ValorBcIi), "VALOR_BC_II")
                                       .Coluna(PROP(ValorDespesasAduaneiras), "VALOR_DESPESAS_ADUANEIRAS")
                                       .Coluna(PROP(ValorImpostoImportacao), "VALOR_IMPOSTO_IMPORTACAO")
                                       .Coluna(PROP(ValorIof), "VALOR_IOF")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the single static map.
    return mapa;
}
