/*
 * Maps TNfeCanaDeducoesSafraVO to NFE_CANA_DEDUCOES_SAFRA: the key, the owning cana id, a
 * description and four amount columns.
 */
#include "persistence/vo/TNfeCanaDeducoesSafraVO.h"

const Mapeamento& TNfeCanaDeducoesSafraVO::Mapa() {
    using V = TNfeCanaDeducoesSafraVO;
    // Built once and shared. The column is DECRICAO, spelled like the member Decricao, and both
    // names must stay in step with the table.
    static const Mapeamento mapa = MapaDe<V>("TNfeCanaDeducoesSafraVO", "NFE_CANA_DEDUCOES_SAFRA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCana), "ID_NFE_CANA")
                                       .Coluna(PROP(Decricao), "DECRICAO")
                                       .Coluna(PROP(ValorDeducao), "VALOR_DEDUCAO")
                                       .Coluna(PROP(ValorFornecimento), "VALOR_FORNECIMENTO")
                                       .Coluna(PROP(ValorTotalDeducao), "VALOR_TOTAL_DEDUCAO")
                                       .Coluna(PROP(ValorLiquidoFornecimento), "VALOR_LIQUIDO_FORNECIMENTO");
    return mapa;
}
