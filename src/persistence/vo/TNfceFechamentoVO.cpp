/*
 * Maps TNfceFechamentoVO to NFCE_FECHAMENTO: the key plus three plain columns, with no links to
 * other rows.
 */
#include "persistence/vo/TNfceFechamentoVO.h"

const Mapeamento& TNfceFechamentoVO::Mapa() {
    using V = TNfceFechamentoVO;
    // Built on the first call and shared by every caller afterwards.
    static const Mapeamento mapa = MapaDe<V>("TNfceFechamentoVO", "NFCE_FECHAMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceMovimento), "ID_NFCE_MOVIMENTO")
                                       .Coluna(PROP(TipoPagamento), "TIPO_PAGAMENTO")
                                       .Coluna(PROP(Valor), "VALOR");
    return mapa;
}
