/*
 * Builds the NFE_FORMA_PAGAMENTO mapping once and returns the same static instance on every call,
 * including the link from IdNfceTipoPagamento to a nested TNfceTipoPagamentoVO.
 */
#include "persistence/vo/TNfeFormaPagamentoVO.h"

// GetMapa returns this too, so a change here applies to every TNfeFormaPagamentoVO, whether
// reached as itself or as TVO.
const Mapeamento& TNfeFormaPagamentoVO::Mapa() {
    using V = TNfeFormaPagamentoVO;
    // Each property is a plain Coluna whose column is its name in upper snake case, and there is
    // no Transiente entry; the Um entry pairs NfceTipoPagamentoVO with ID and
    // ID_NFCE_TIPO_PAGAMENTO, the column IdNfceTipoPagamento is already mapped to.
    static const Mapeamento mapa = MapaDe<V>("TNfeFormaPagamentoVO", "NFE_FORMA_PAGAMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(IdNfceTipoPagamento), "ID_NFCE_TIPO_PAGAMENTO")
                                       .Coluna(PROP(Forma), "FORMA")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Coluna(PROP(CnpjOperadoraCartao), "CNPJ_OPERADORA_CARTAO")
                                       .Coluna(PROP(Bandeira), "BANDEIRA")
                                       .Coluna(PROP(NumeroAutorizacao), "NUMERO_AUTORIZACAO")
                                       .Coluna(PROP(Estorno), "ESTORNO")
                                       .Coluna(PROP(Nsu), "NSU")
                                       .Coluna(PROP(Rede), "REDE")
                                       .Coluna(PROP(Data), "DATA")
                                       .Coluna(PROP(Finalizacao), "FINALIZACAO")
                                       .Coluna(PROP(Cartaodebitooucredito), "CARTAODEBITOOUCREDITO")
                                       .Coluna(PROP(Codigopagamento), "CODIGOPAGAMENTO")
                                       .Coluna(PROP(Temtef), "TEMTEF")
                                       .Coluna(PROP(Integradora), "INTEGRADORA")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(Tefmauto), "TEFMAUTO")
                                       .Um(PROP(NfceTipoPagamentoVO), "ID", "ID_NFCE_TIPO_PAGAMENTO");
    return mapa;
}
