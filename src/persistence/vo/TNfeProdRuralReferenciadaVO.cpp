/*
 * Builds the NFE_PROD_RURAL_REFERENCIADA mapping once and returns that static instance on every
 * call.
 */
#include "persistence/vo/TNfeProdRuralReferenciadaVO.h"

// Reached directly and through GetMapa, so both see the same column list.
const Mapeamento& TNfeProdRuralReferenciadaVO::Mapa() {
    using V = TNfeProdRuralReferenciadaVO;
    // Same layout as NFE_NF_REFERENCIADA plus CPF and INSCRICAO_ESTADUAL; CodigoUf and NumeroNf
    // are int columns, and Persiste goes through Transiente.
    static const Mapeamento mapa = MapaDe<V>("TNfeProdRuralReferenciadaVO", "NFE_PROD_RURAL_REFERENCIADA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(CodigoUf), "CODIGO_UF")
                                       .Coluna(PROP(AnoMes), "ANO_MES")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(Cpf), "CPF")
                                       .Coluna(PROP(InscricaoEstadual), "INSCRICAO_ESTADUAL")
                                       .Coluna(PROP(Modelo), "MODELO")
                                       .Coluna(PROP(Serie), "SERIE")
                                       .Coluna(PROP(NumeroNf), "NUMERO_NF")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
