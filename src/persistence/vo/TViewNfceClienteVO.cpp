/*
 * Builds a mapping of TViewNfceClienteVO onto the CLIENTE table once and returns that static
 * instance on each call.
 */
#include "persistence/vo/TViewNfceClienteVO.h"

// Reached both directly and through GetMapa, so both paths share this layout.
const Mapeamento& TViewNfceClienteVO::Mapa() {
    using V = TViewNfceClienteVO;
    // Several properties differ from their columns: Cpf reads CPF_CNPJ, IdSituacaoForCli reads
    // ID_SITUACAO_CLIENTE, MunicipioIbge reads CODIGO_IBGE_CIDADE and Fone reads FONE1, so a
    // column rename means editing the string here, not the property; the table named is CLIENTE
    // itself.
    static const Mapeamento mapa = MapaDe<V>("TViewNfceClienteVO", "CLIENTE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(Nome), "NOME")
                                       .Coluna(PROP(Cpf), "CPF_CNPJ")
                                       .Coluna(PROP(Email), "EMAIL")
                                       .Coluna(PROP(Rg), "RG")
                                       .Coluna(PROP(OrgaoRg), "ORGAO_RG")
                                       .Coluna(PROP(DataEmissaoRg), "DATA_EMISSAO_RG")
                                       .Coluna(PROP(Sexo), "SEXO")
                                       .Coluna(PROP(DataCadastro), "DATA_CADASTRO")
                                       .Coluna(PROP(IdSituacaoForCli), "ID_SITUACAO_CLIENTE")
                                       .Coluna(PROP(Desde), "DESDE")
                                       .Coluna(PROP(Logradouro), "LOGRADOURO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(Complemento), "COMPLEMENTO")
                                       .Coluna(PROP(Bairro), "BAIRRO")
                                       .Coluna(PROP(Cidade), "CIDADE")
                                       .Coluna(PROP(Cep), "CEP")
                                       .Coluna(PROP(MunicipioIbge), "CODIGO_IBGE_CIDADE")
                                       .Coluna(PROP(Uf), "UF")
                                       .Coluna(PROP(Fone), "FONE1");
    return mapa;
}
