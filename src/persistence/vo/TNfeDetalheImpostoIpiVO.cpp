/*
 * Maps TNfeDetalheImpostoIpiVO onto NFE_DETALHE_IMPOSTO_IPI. The framing codes, producer CNPJ and
 * seal data come first, then the CST, the base and rate, the taxable-unit quantity and value, and
 * ValorIpi. Persiste is registered through Transiente. The map is built once and shared.
 */
#include "persistence/vo/TNfeDetalheImpostoIpiVO.h"

const Mapeamento& TNfeDetalheImpostoIpiVO::Mapa() {
    using V = TNfeDetalheImpostoIpiVO;
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDetalheImpostoIpiVO", "NFE_DETALHE_IMPOSTO_IPI")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(EnquadramentoIpi), "ENQUADRAMENTO_IPI")
            .Coluna(PROP(CnpjProdutor), "CNPJ_PRODUTOR")
            .Coluna(PROP(CodigoSeloIpi), "CODIGO_SELO_IPI")
            .Coluna(PROP(QuantidadeSeloIpi), "QUANTIDADE_SELO_IPI")
            .Coluna(PROP(EnquadramentoLegalIpi), "ENQUADRAMENTO_LEGAL_IPI")
            .Coluna(PROP(CstIpi), "CST_IPI")
            .Coluna(PROP(ValorBaseCalculoIpi), "VALOR_BASE_CALCULO_IPI")
            .Coluna(PROP(AliquotaIpi), "ALIQUOTA_IPI")
            .Coluna(PROP(QuantidadeUnidadeTributavel), "QUANTIDADE_UNIDADE_TRIBUTAVEL")
            .Coluna(PROP(ValorUnidadeTributavel), "VALOR_UNIDADE_TRIBUTAVEL")
            .Coluna(PROP(ValorIpi), "VALOR_IPI")
            .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the same static instance.
    return mapa;
}
