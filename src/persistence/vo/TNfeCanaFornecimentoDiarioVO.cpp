/*
 * Maps TNfeCanaFornecimentoDiarioVO to NFE_CANA_FORNECIMENTO_DIARIO: the key, the owning cana id,
 * the day and four quantity columns.
 */
#include "persistence/vo/TNfeCanaFornecimentoDiarioVO.h"

const Mapeamento& TNfeCanaFornecimentoDiarioVO::Mapa() {
    using V = TNfeCanaFornecimentoDiarioVO;
    // Built once on the first call and shared. TNfeCanaVO's second Muitos list matches ID_NFE_CANA
    // against its own ID.
    static const Mapeamento mapa = MapaDe<V>("TNfeCanaFornecimentoDiarioVO", "NFE_CANA_FORNECIMENTO_DIARIO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCana), "ID_NFE_CANA")
                                       .Coluna(PROP(Dia), "DIA")
                                       .Coluna(PROP(Quantidade), "QUANTIDADE")
                                       .Coluna(PROP(QuantidadeTotalMes), "QUANTIDADE_TOTAL_MES")
                                       .Coluna(PROP(QuantidadeTotalAnterior), "QUANTIDADE_TOTAL_ANTERIOR")
                                       .Coluna(PROP(QuantidadeTotalGeral), "QUANTIDADE_TOTAL_GERAL");
    return mapa;
}
