/*
 * Describes how TFiscalNotaFiscalEntradaVO is stored in FISCAL_NOTA_FISCAL_ENTRADA: Id is the key
 * and each of the twenty-seven other fields is one column. Every column name is the field's words
 * in upper case joined by underscores, so IdNfeCabecalho reads and writes ID_NFE_CABECALHO, and
 * QtdeParcelaCreditoPis reads and writes QTDE_PARCELA_CREDITO_PIS.
 */
#include "persistence/vo/TFiscalNotaFiscalEntradaVO.h"

// Each call returns one shared Mapeamento, and GetMapa forwards here. The tax-specific fields come
// in four parallel sets, one each for ICMS, PIS, COFINS and IPI, across the Bc, Cst, Valor,
// QtdeParcela and Aliquota groups.
const Mapeamento& TFiscalNotaFiscalEntradaVO::Mapa() {
    using V = TFiscalNotaFiscalEntradaVO;
    // A function-local static, so the chain runs once on the first call and concurrent first
    // callers wait for it. A field added to the class stays out of this map until a Coluna entry
    // is added here.
    static const Mapeamento mapa = MapaDe<V>("TFiscalNotaFiscalEntradaVO", "FISCAL_NOTA_FISCAL_ENTRADA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Competencia), "COMPETENCIA")
                                       .Coluna(PROP(CfopEntrada), "CFOP_ENTRADA")
                                       .Coluna(PROP(ValorRateioFrete), "VALOR_RATEIO_FRETE")
                                       .Coluna(PROP(ValorCustoMedio), "VALOR_CUSTO_MEDIO")
                                       .Coluna(PROP(ValorIcmsAntecipado), "VALOR_ICMS_ANTECIPADO")
                                       .Coluna(PROP(ValorBcIcmsAntecipado), "VALOR_BC_ICMS_ANTECIPADO")
                                       .Coluna(PROP(ValorBcIcmsCreditado), "VALOR_BC_ICMS_CREDITADO")
                                       .Coluna(PROP(ValorBcPisCreditado), "VALOR_BC_PIS_CREDITADO")
                                       .Coluna(PROP(ValorBcCofinsCreditado), "VALOR_BC_COFINS_CREDITADO")
                                       .Coluna(PROP(ValorBcIpiCreditado), "VALOR_BC_IPI_CREDITADO")
                                       .Coluna(PROP(CstCreditoIcms), "CST_CREDITO_ICMS")
                                       .Coluna(PROP(CstCreditoPis), "CST_CREDITO_PIS")
                                       .Coluna(PROP(CstCreditoCofins), "CST_CREDITO_COFINS")
                                       .Coluna(PROP(CstCreditoIpi), "CST_CREDITO_IPI")
                                       .Coluna(PROP(ValorIcmsCreditado), "VALOR_ICMS_CREDITADO")
                                       .Coluna(PROP(ValorPisCreditado), "VALOR_PIS_CREDITADO")
                                       .Coluna(PROP(ValorCofinsCreditado), "VALOR_COFINS_CREDITADO")
                                       .Coluna(PROP(ValorIpiCreditado), "VALOR_IPI_CREDITADO")
                                       .Coluna(PROP(QtdeParcelaCreditoPis), "QTDE_PARCELA_CREDITO_PIS")
                                       .Coluna(PROP(QtdeParcelaCreditoCofins), "QTDE_PARCELA_CREDITO_COFINS")
                                       .Coluna(PROP(QtdeParcelaCreditoIcms), "QTDE_PARCELA_CREDITO_ICMS")
                                       .Coluna(PROP(QtdeParcelaCreditoIpi), "QTDE_PARCELA_CREDITO_IPI")
                                       .Coluna(PROP(AliquotaCreditoIcms), "ALIQUOTA_CREDITO_ICMS")
                                       .Coluna(PROP(AliquotaCreditoPis), "ALIQUOTA_CREDITO_PIS")
                                       .Coluna(PROP(AliquotaCreditoCofins), "ALIQUOTA_CREDITO_COFINS")
                                       .Coluna(PROP(AliquotaCreditoIpi), "ALIQUOTA_CREDITO_IPI");
    // The reference stays valid for the life of the program.
    return mapa;
}
