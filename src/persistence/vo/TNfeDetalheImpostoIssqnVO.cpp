/*
 * Maps TNfeDetalheImpostoIssqnVO onto NFE_DETALHE_IMPOSTO_ISSQN. Base, rate and value come first.
 * Then come the municipality and service-list item, the deductions, retentions and discounts, the
 * exigibility indicator, the service code, the incidence municipality and country, the process
 * number and the incentive indicator. Persiste is registered through Transiente. The map is built
 * on the first Mapa() call.
 */
#include "persistence/vo/TNfeDetalheImpostoIssqnVO.h"

const Mapeamento& TNfeDetalheImpostoIssqnVO::Mapa() {
    using V = TNfeDetalheImpostoIssqnVO;
    // Each column string has to match the table exactly, so it must be kept spelled as the table
    // spells it.
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDetalheImpostoIssqnVO", "NFE_DETALHE_IMPOSTO_ISSQN")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(BaseCalculoIssqn), "BASE_CALCULO_ISSQN")
            .Coluna(PROP(AliquotaIssqn), "ALIQUOTA_ISSQN")
            .Coluna(PROP(ValorIssqn), "VALOR_ISSQN")
            .Coluna(PROP(MunicipioIssqn), "MUNICIPIO_ISSQN")
            .Coluna(PROP(ItemListaServicos), "ITEM_LISTA_SERVICOS")
            .Coluna(PROP(ValorDeducao), "VALOR_DEDUCAO")
            .Coluna(PROP(ValorOutrasRetencoes), "VALOR_OUTRAS_RETENCOES")
            .Coluna(PROP(ValorDescontoIncondicionado), "VALOR_DESCONTO_INCONDICIONADO")
            .Coluna(PROP(ValorDescontoCondicionado), "VALOR_DESCONTO_CONDICIONADO")
            .Coluna(PROP(ValorRetencaoIss), "VALOR_RETENCAO_ISS")
            .Coluna(PROP(IndicadorExigibilidadeIss), "INDICADOR_EXIGIBILIDADE_ISS")
            .Coluna(PROP(CodigoServico), "CODIGO_SERVICO")
            .Coluna(PROP(MunicipioIncidencia), "MUNICIPIO_INCIDENCIA")
            .Coluna(PROP(PaisSevicoPrestado), "PAIS_SEVICO_PRESTADO")
            .Coluna(PROP(NumeroProcesso), "NUMERO_PROCESSO")
            .Coluna(PROP(IndicadorIncentivoFiscal), "INDICADOR_INCENTIVO_FISCAL")
            .Transiente(PROP(Persiste), "PERSISTE");
    // The same static map is returned on every call.
    return mapa;
}
