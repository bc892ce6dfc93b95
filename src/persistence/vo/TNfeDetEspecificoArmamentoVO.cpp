/*
 * Maps TNfeDetEspecificoArmamentoVO onto NFE_DET_ESPECIFICO_ARMAMENTO. IdNfeDetalhe holds the
 * ID_NFE_DETALHE value of the item row it belongs to. Persiste is registered through Transiente.
 * The map is a function-local static built on the first Mapa() call.
 */
#include "persistence/vo/TNfeDetEspecificoArmamentoVO.h"

const Mapeamento& TNfeDetEspecificoArmamentoVO::Mapa() {
    using V = TNfeDetEspecificoArmamentoVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeDetEspecificoArmamentoVO", "NFE_DET_ESPECIFICO_ARMAMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(TipoArma), "TIPO_ARMA")
                                       .Coluna(PROP(NumeroSerieArma), "NUMERO_SERIE_ARMA")
                                       .Coluna(PROP(NumeroSerieCano), "NUMERO_SERIE_CANO")
                                       .Coluna(PROP(Descricao), "DESCRICAO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // The same static map is returned on every call.
    return mapa;
}
