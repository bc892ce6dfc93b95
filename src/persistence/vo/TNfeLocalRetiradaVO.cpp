/*
 * Builds the NFE_LOCAL_RETIRADA mapping once and returns that static instance, so every
 * TNfeLocalRetiradaVO shares one mapping.
 */
#include "persistence/vo/TNfeLocalRetiradaVO.h"

// Also reached through GetMapa, so code holding only a TVO reference sees this same layout.
const Mapeamento& TNfeLocalRetiradaVO::Mapa() {
    using V = TNfeLocalRetiradaVO;
    // CodigoMunicipio maps to an int column while Uf and the address parts are text; Persiste is
    // registered through Transiente.
    static const Mapeamento mapa = MapaDe<V>("TNfeLocalRetiradaVO", "NFE_LOCAL_RETIRADA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(CpfCnpj), "CPF_CNPJ")
                                       .Coluna(PROP(Logradouro), "LOGRADOURO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(Complemento), "COMPLEMENTO")
                                       .Coluna(PROP(Bairro), "BAIRRO")
                                       .Coluna(PROP(CodigoMunicipio), "CODIGO_MUNICIPIO")
                                       .Coluna(PROP(NomeMunicipio), "NOME_MUNICIPIO")
                                       .Coluna(PROP(Uf), "UF")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
