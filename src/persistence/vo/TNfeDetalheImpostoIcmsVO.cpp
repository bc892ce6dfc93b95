/*
 * Maps TNfeDetalheImpostoIcmsVO onto NFE_DETALHE_IMPOSTO_ICMS. IdNfeDetalhe links the row to its
 * item. Both CstIcms and Csosn have columns, next to the own-operation fields for base, rate,
 * value, deferral and exemption. The ST group covers MVA, base reduction, base, rate and value,
 * plus the retained and destination amounts, then the SN credit fields,
 * PercentualBcOperacaoPropria and UfSt. Persiste is registered through Transiente. The map is a
 * function-local static built on the first call.
 */
#include "persistence/vo/TNfeDetalheImpostoIcmsVO.h"

const Mapeamento& TNfeDetalheImpostoIcmsVO::Mapa() {
    using V = TNfeDetalheImpostoIcmsVO;
    // Each numeric amount is bound as its own column. No member is computed from another while the
    // map is built.
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDetalheImpostoIcmsVO", "NFE_DETALHE_IMPOSTO_ICMS")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(OrigemMercadoria), "ORIGEM_MERCADORIA")
            .Coluna(PROP(CstIcms), "CST_ICMS")
            .Coluna(PROP(Csosn), "CSOSN")
            .Coluna(PROP(ModalidadeBcIcms), "MODALIDADE_BC_ICMS")
            .Coluna(PROP(TaxaReducaoBcIcms), "TAXA_REDUCAO_BC_ICMS")
            .Coluna(PROP(BaseCalculoIcms), "BASE_CALCULO_ICMS")
            .Coluna(PROP(AliquotaIcms), "ALIQUOTA_ICMS")
            .Coluna(PROP(ValorIcms), "VALOR_ICMS")
            .Coluna(PROP(ValorIcmsOperacao), "VALOR_ICMS_OPERACAO")
            .Coluna(PROP(PercentualDiferimento), "PERCENTUAL_DIFERIMENTO")
            .Coluna(PROP(ValorIcmsDiferido), "VALOR_ICMS_DIFERIDO")
            .Coluna(PROP(MotivoDesoneracaoIcms), "MOTIVO_DESONERACAO_ICMS")
            .Coluna(PROP(ValorIcmsDesonerado), "VALOR_ICMS_DESONERADO")
            .Coluna(PROP(ModalidadeBcIcmsSt), "MODALIDADE_BC_ICMS_ST")
            .Coluna(PROP(PercentualMvaIcmsSt), "PERCENTUAL_MVA_ICMS_ST")
            .Coluna(PROP(PercentualReducaoBcIcmsSt), "PERCENTUAL_REDUCAO_BC_ICMS_ST")
            .Coluna(PROP(ValorBaseCalculoIcmsSt), "VALOR_BASE_CALCULO_ICMS_ST")
            .Coluna(PROP(AliquotaIcmsSt), "ALIQUOTA_ICMS_ST")
            .Coluna(PROP(ValorIcmsSt), "VALOR_ICMS_ST")
            .Coluna(PROP(ValorBcIcmsStRetido), "VALOR_BC_ICMS_ST_RETIDO")
            .Coluna(PROP(ValorIcmsStRetido), "VALOR_ICMS_ST_RETIDO")
            .Coluna(PROP(ValorBcIcmsStDestino), "VALOR_BC_ICMS_ST_DESTINO")
            .Coluna(PROP(ValorIcmsStDestino), "VALOR_ICMS_ST_DESTINO")
            .Coluna(PROP(AliquotaCreditoIcmsSn), "ALIQUOTA_CREDITO_ICMS_SN")
            .Coluna(PROP(ValorCreditoIcmsSn), "VALOR_CREDITO_ICMS_SN")
            .Coluna(PROP(PercentualBcOperacaoPropria), "PERCENTUAL_BC_OPERACAO_PROPRIA")
            .Coluna(PROP(UfSt), "UF_ST")
            .Transiente(PROP(Persiste), "PERSISTE");
    // The same instance is returned on every call.
    return mapa;
}
