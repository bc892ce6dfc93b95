/*
 * Maps TNfeDetEspecificoVeiculoVO onto NFE_DET_ESPECIFICO_VEICULO. Id is the key, and IdNfeDetalhe
 * carries the ID_NFE_DETALHE of the owning item. Every vehicle attribute from TipoOperacao to
 * Restricao gets its own column. Persiste is registered through Transiente. The map is built once
 * on the first Mapa() call, and every later call returns that same instance.
 */
#include "persistence/vo/TNfeDetEspecificoVeiculoVO.h"

// Returns a reference to a static map, so calling this repeatedly costs nothing after the first
// call.
const Mapeamento& TNfeDetEspecificoVeiculoVO::Mapa() {
    using V = TNfeDetEspecificoVeiculoVO;
    // Most vehicle members are QString, including the weights, years, power and engine size. Those
    // columns are therefore bound as text, and no numeric conversion happens in this class.
    // Lotacao is the only int among the vehicle attributes.
    static const Mapeamento mapa = MapaDe<V>("TNfeDetEspecificoVeiculoVO", "NFE_DET_ESPECIFICO_VEICULO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(TipoOperacao), "TIPO_OPERACAO")
                                       .Coluna(PROP(Chassi), "CHASSI")
                                       .Coluna(PROP(Cor), "COR")
                                       .Coluna(PROP(DescricaoCor), "DESCRICAO_COR")
                                       .Coluna(PROP(PotenciaMotor), "POTENCIA_MOTOR")
                                       .Coluna(PROP(Cilindradas), "CILINDRADAS")
                                       .Coluna(PROP(PesoLiquido), "PESO_LIQUIDO")
                                       .Coluna(PROP(PesoBruto), "PESO_BRUTO")
                                       .Coluna(PROP(NumeroSerie), "NUMERO_SERIE")
                                       .Coluna(PROP(TipoCombustivel), "TIPO_COMBUSTIVEL")
                                       .Coluna(PROP(NumeroMotor), "NUMERO_MOTOR")
                                       .Coluna(PROP(CapacidadeMaximaTracao), "CAPACIDADE_MAXIMA_TRACAO")
                                       .Coluna(PROP(DistanciaEixos), "DISTANCIA_EIXOS")
                                       .Coluna(PROP(AnoModelo), "ANO_MODELO")
                                       .Coluna(PROP(AnoFabricacao), "ANO_FABRICACAO")
                                       .Coluna(PROP(TipoPintura), "TIPO_PINTURA")
                                       .Coluna(PROP(TipoVeiculo), "TIPO_VEICULO")
                                       .Coluna(PROP(EspecieVeiculo), "ESPECIE_VEICULO")
                                       .Coluna(PROP(CondicaoVin), "CONDICAO_VIN")
                                       .Coluna(PROP(CondicaoVeiculo), "CONDICAO_VEICULO")
                                       .Coluna(PROP(CodigoMarcaModelo), "CODIGO_MARCA_MODELO")
                                       .Coluna(PROP(CodigoCor), "CODIGO_COR")
                                       .Coluna(PROP(Lotacao), "LOTACAO")
                                       .Coluna(PROP(Restricao), "RESTRICAO")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // The same object is returned on every call.
    return mapa;
}
