/*
 * Maps TNfeDetEspecificoMedicamentoVO onto NFE_DET_ESPECIFICO_MEDICAMENTO. It covers the lot
 * number and quantity, the manufacture and expiry dates, and the maximum consumer price, with
 * Persiste registered through Transiente. The map is built once, on the first call.
 */
#include "persistence/vo/TNfeDetEspecificoMedicamentoVO.h"

const Mapeamento& TNfeDetEspecificoMedicamentoVO::Mapa() {
    using V = TNfeDetEspecificoMedicamentoVO;
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDetEspecificoMedicamentoVO", "NFE_DET_ESPECIFICO_MEDICAMENTO")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(NumeroLote), "NUMERO_LOTE")
            .Coluna(PROP(QuantidadeLote), "QUANTIDADE_LOTE")
            .Coluna(PROP(DataFabricacao), "DATA_FABRICACAO")
            .Coluna(PROP(DataValidade), "DATA_VALIDADE")
            .Coluna(PROP(PrecoMaximoConsumidor), "PRECO_MAXIMO_CONSUMIDOR")
            .Transiente(PROP(Persiste), "PERSISTE");
    // Every call returns the same static instance.
    return mapa;
}
