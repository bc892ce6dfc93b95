/*
 * Maps TNfceTipoPagamentoVO to NFCE_TIPO_PAGAMENTO: the key plus twelve string columns, with no
 * links to other rows.
 */
#include "persistence/vo/TNfceTipoPagamentoVO.h"

const Mapeamento& TNfceTipoPagamentoVO::Mapa() {
    using V = TNfceTipoPagamentoVO;
    // Built once on the first call and shared. Each column name is the member name upper-cased,
    // with an underscore only where the member is camel-cased. So Imprimevinculado, Tipogp and
    // Tefmauto give IMPRIMEVINCULADO, TIPOGP and TEFMAUTO with no underscore. A new entry must use
    // the exact column name.
    static const Mapeamento mapa = MapaDe<V>("TNfceTipoPagamentoVO", "NFCE_TIPO_PAGAMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Codigo), "CODIGO")
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Coluna(PROP(PermiteTroco), "PERMITE_TROCO")
                                       .Coluna(PROP(GeraParcelas), "GERA_PARCELAS")
                                       .Coluna(PROP(Tef), "TEF")
                                       .Coluna(PROP(Imprimevinculado), "IMPRIMEVINCULADO")
                                       .Coluna(PROP(Tipogp), "TIPOGP")
                                       .Coluna(PROP(Parcelas), "PARCELAS")
                                       .Coluna(PROP(Autorizadora), "AUTORIZADORA")
                                       .Coluna(PROP(Integradora), "INTEGRADORA")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(Tefmauto), "TEFMAUTO");
    return mapa;
}
