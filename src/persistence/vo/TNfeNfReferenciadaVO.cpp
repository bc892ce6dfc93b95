/*
 * Builds the NFE_NF_REFERENCIADA mapping once, keyed by Id, and returns the same static instance
 * on each call.
 */
#include "persistence/vo/TNfeNfReferenciadaVO.h"

// Reached both directly and through GetMapa, so both paths see one mapping.
const Mapeamento& TNfeNfReferenciadaVO::Mapa() {
    using V = TNfeNfReferenciadaVO;
    // CodigoUf and NumeroNf map to int columns, and AnoMes, Modelo and Serie to text; Persiste
    // goes through Transiente.
    static const Mapeamento mapa = MapaDe<V>("TNfeNfReferenciadaVO", "NFE_NF_REFERENCIADA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(CodigoUf), "CODIGO_UF")
                                       .Coluna(PROP(AnoMes), "ANO_MES")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(Modelo), "MODELO")
                                       .Coluna(PROP(Serie), "SERIE")
                                       .Coluna(PROP(NumeroNf), "NUMERO_NF")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
