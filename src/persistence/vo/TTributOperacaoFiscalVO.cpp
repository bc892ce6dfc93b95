/*
 * Builds the TRIBUT_OPERACAO_FISCAL mapping once and returns that static instance, including a
 * display value taken from the related CFOP row.
 */
#include "persistence/vo/TTributOperacaoFiscalVO.h"

const Mapeamento& TTributOperacaoFiscalVO::Mapa() {
    using V = TTributOperacaoFiscalVO;
    // Um pairs CfopVO with CFOP on both sides, and Exibe ties CfopDescricao to CFOP.DESCRICAO and
    // to the path CfopVO.Descricao, which is a string literal, so the compiler does not check it
    // when TCfopVO changes.
    static const Mapeamento mapa = MapaDe<V>("TTributOperacaoFiscalVO", "TRIBUT_OPERACAO_FISCAL")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Coluna(PROP(DescricaoNaNf), "DESCRICAO_NA_NF")
                                       .Coluna(PROP(Cfop), "CFOP")
                                       .Exibe(PROP(CfopDescricao), "CFOP.DESCRICAO", "CfopVO.Descricao")
                                       .Coluna(PROP(Observacao), "OBSERVACAO")
                                       .Um(PROP(CfopVO), "CFOP", "CFOP");
    return mapa;
}
