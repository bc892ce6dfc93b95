/*
 * Describes how TFinParcelaReceberVO is stored in FIN_PARCELA_RECEBER: Id is the key and each of
 * the sixteen other fields is one column named by its words in upper case, joined by underscores.
 */
#include "persistence/vo/TFinParcelaReceberVO.h"

// Returns the same map on each call, and GetMapa forwards here. ID_FIN_LANCAMENTO_RECEBER is also
// the column that the parent's Muitos list names.
const Mapeamento& TFinParcelaReceberVO::Mapa() {
    using V = TFinParcelaReceberVO;
    // A function-local static, so the builder chain runs once, on the first call, with thread-safe
    // initialization. A new field needs its own Coluna entry before it appears in the map.
    static const Mapeamento mapa = MapaDe<V>("TFinParcelaReceberVO", "FIN_PARCELA_RECEBER")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdContaCaixa), "ID_CONTA_CAIXA")
                                       .Coluna(PROP(IdFinLancamentoReceber), "ID_FIN_LANCAMENTO_RECEBER")
                                       .Coluna(PROP(IdFinStatusParcela), "ID_FIN_STATUS_PARCELA")
                                       .Coluna(PROP(NumeroParcela), "NUMERO_PARCELA")
                                       .Coluna(PROP(DataEmissao), "DATA_EMISSAO")
                                       .Coluna(PROP(DataVencimento), "DATA_VENCIMENTO")
                                       .Coluna(PROP(DescontoAte), "DESCONTO_ATE")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Coluna(PROP(TaxaJuro), "TAXA_JURO")
                                       .Coluna(PROP(TaxaMulta), "TAXA_MULTA")
                                       .Coluna(PROP(TaxaDesconto), "TAXA_DESCONTO")
                                       .Coluna(PROP(ValorJuro), "VALOR_JURO")
                                       .Coluna(PROP(ValorMulta), "VALOR_MULTA")
                                       .Coluna(PROP(ValorDesconto), "VALOR_DESCONTO")
                                       .Coluna(PROP(EmitiuBoleto), "EMITIU_BOLETO")
                                       .Coluna(PROP(BoletoNossoNumero), "BOLETO_NOSSO_NUMERO");
    return mapa;
}
