/*
 * Builds once and returns the mapping of TNfceCaixaVO onto NFCE_CAIXA: Id is the key, and Nome and
 * DataCadastro are columns.
 */
#include "persistence/vo/TNfceCaixaVO.h"

const Mapeamento& TNfceCaixaVO::Mapa() {
    using V = TNfceCaixaVO;
    static const Mapeamento mapa = MapaDe<V>("TNfceCaixaVO", "NFCE_CAIXA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Nome), "NOME")
                                       .Coluna(PROP(DataCadastro), "DATA_CADASTRO");
    return mapa;
}
