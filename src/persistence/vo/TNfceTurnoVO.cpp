/*
 * Maps TNfceTurnoVO to NFCE_TURNO: the key, a description and start and end hours; built on the
 * first call and shared.
 */
#include "persistence/vo/TNfceTurnoVO.h"

const Mapeamento& TNfceTurnoVO::Mapa() {
    using V = TNfceTurnoVO;
    static const Mapeamento mapa = MapaDe<V>("TNfceTurnoVO", "NFCE_TURNO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Coluna(PROP(HoraInicio), "HORA_INICIO")
                                       .Coluna(PROP(HoraFim), "HORA_FIM");
    return mapa;
}
