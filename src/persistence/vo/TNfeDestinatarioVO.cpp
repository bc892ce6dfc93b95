/*
 * Maps TNfeDestinatarioVO onto NFE_DESTINATARIO. Id is the key. IdNfeCabecalho carries the
 * ID_NFE_CABECALHO value of the header row the recipient belongs to. The identification, address,
 * contact and registration members each map to one column. Persiste is the only member registered
 * through Transiente. Mapa() builds the map once and hands back the same static instance on every
 * call, and GetMapa() in the header reaches it through the TVO interface.
 */
#include "persistence/vo/TNfeDestinatarioVO.h"

// Returns a reference to a function-local static rather than a new object, so the result never has
// to be freed or copied.
const Mapeamento& TNfeDestinatarioVO::Mapa() {
    using V = TNfeDestinatarioVO;
    // Each column string is the literal name sent to the table. Editing one changes which column
    // that member is bound to, even if the member name stays the same.
    static const Mapeamento mapa = MapaDe<V>("TNfeDestinatarioVO", "NFE_DESTINATARIO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(CpfCnpj), "CPF_CNPJ")
                                       .Coluna(PROP(EstrangeiroIdentificacao), "ESTRANGEIRO_IDENTIFICACAO")
                                       .Coluna(PROP(Nome), "NOME")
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
                                       .Coluna(PROP(IndicadorIe), "INDICADOR_IE")
                                       .Coluna(PROP(InscricaoEstadual), "INSCRICAO_ESTADUAL")
                                       .Coluna(PROP(InscricaoMunicipal), "INSCRICAO_MUNICIPAL")
                                       .Coluna(PROP(Suframa), "SUFRAMA")
                                       .Coluna(PROP(Email), "EMAIL")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    // The same instance is returned on first and later calls alike.
    return mapa;
}
