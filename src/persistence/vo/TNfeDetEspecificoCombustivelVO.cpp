/*
 * Maps TNfeDetEspecificoCombustivelVO onto NFE_DET_ESPECIFICO_COMBUSTIVEL. IdNfeDetalhe ties the
 * row to its item through ID_NFE_DETALHE. The CIDE base, rate and value are separate columns, and
 * Persiste is registered through Transiente. The map is built once and then shared.
 */
#include "persistence/vo/TNfeDetEspecificoCombustivelVO.h"

const Mapeamento& TNfeDetEspecificoCombustivelVO::Mapa() {
    using V = TNfeDetEspecificoCombustivelVO;
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDetEspecificoCombustivelVO", "NFE_DET_ESPECIFICO_COMBUSTIVEL")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(CodigoAnp), "CODIGO_ANP")
            .Coluna(PROP(PercentualGasNatural), "PERCENTUAL_GAS_NATURAL")
            .Coluna(PROP(Codif), "CODIF")
            .Coluna(PROP(QuantidadeTempAmbiente), "QUANTIDADE_TEMP_AMBIENTE")
            .Coluna(PROP(UfConsumo), "UF_CONSUMO")
            .Coluna(PROP(BaseCalculoCide), "BASE_CALCULO_CIDE")
            .Coluna(PROP(AliquotaCide), "ALIQUOTA_CIDE")
            .Coluna(PROP(ValorCide), "VALOR_CIDE")
            .Transiente(PROP(Persiste), "PERSISTE");
    // Each call returns the single static map.
    return mapa;
}
