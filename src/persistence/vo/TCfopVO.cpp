/*
 * Builds once and returns the mapping of TCfopVO onto the CFOP table: Id is the key and the three
 * other fields are columns.
 */
#include "persistence/vo/TCfopVO.h"

const Mapeamento& TCfopVO::Mapa() {
    using V = TCfopVO;
    static const Mapeamento mapa = MapaDe<V>("TCfopVO", "CFOP")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Cfop), "CFOP")
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Coluna(PROP(Aplicacao), "APLICACAO");
    return mapa;
}
