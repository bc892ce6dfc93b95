/*
 * Maps TNfeEmitenteVO onto NFE_EMITENTE. Id is the key and IdNfeCabecalho links the row to its
 * header. The identification, address, contact and registration members each get one column,
 * ending with Suframa. This class has no Persiste member, so the chain has no Transiente entry,
 * unlike most of the maps beside it. The map is built once on the first Mapa() call.
 */
#include "persistence/vo/TNfeEmitenteVO.h"

// Returns a reference to the shared static, never a fresh map.
const Mapeamento& TNfeEmitenteVO::Mapa() {
    using V = TNfeEmitenteVO;
    // Crt and Cnae are bound as text columns, while CodigoMunicipio, CodigoPais and Suframa are
    // ints.
    static const Mapeamento mapa = MapaDe<V>("TNfeEmitenteVO", "NFE_EMITENTE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(CpfCnpj), "CPF_CNPJ")
                                       .Coluna(PROP(Nome), "NOME")
                                       .Coluna(PROP(Fantasia), "FANTASIA")
                                       .Coluna(PROP(Logradouro), "LOGRADOURO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(Complemento), "COMPLEMENTO")
                                       .Coluna(PROP(Bairro), "BAIRRO")
                                       .Coluna(PROP(CodigoMunicipio), "CODIGO_MUNICIPIO")
                                       .Coluna(PROP(NomeMunicipio), "NOME_MUNICIPIO")
                                       .Coluna(PROP(Uf), "UF")
                                       .Coluna(PROP(Cep), "CEP")
                                       .Coluna(PROP(CodigoPais), "CODIGO_PAIS")
                                       .Coluna(PROP(NomePais), "NOME_PAIS")
                                       .Coluna(PROP(Telefone), "TELEFONE")
                                       .Coluna(PROP(InscricaoEstadual), "INSCRICAO_ESTADUAL")
                                       .Coluna(PROP(InscricaoEstadualSt), "INSCRICAO_ESTADUAL_ST")
                                       .Coluna(PROP(InscricaoMunicipal), "INSCRICAO_MUNICIPAL")
                                       .Coluna(PROP(Cnae), "CNAE")
                                       .Coluna(PROP(Crt), "CRT")
                                       .Coluna(PROP(Email), "EMAIL")
                                       .Coluna(PROP(Suframa), "SUFRAMA");
    // The same instance is returned on every call.
    return mapa;
}
