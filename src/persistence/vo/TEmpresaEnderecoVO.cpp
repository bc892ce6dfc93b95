/*
 * Describes how TEmpresaEnderecoVO is stored in EMPRESA_ENDERECO: Id is the key and each of the
 * other fourteen fields is a column named by its words in upper case, joined by underscores.
 */
#include "persistence/vo/TEmpresaEnderecoVO.h"

// Returns the same Mapeamento on each call; the VO's GetMapa forwards here.
const Mapeamento& TEmpresaEnderecoVO::Mapa() {
    using V = TEmpresaEnderecoVO;
    // Initialized once on the first call. C++ makes that step thread-safe, so later calls only
    // return the reference.
    static const Mapeamento mapa = MapaDe<V>("TEmpresaEnderecoVO", "EMPRESA_ENDERECO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(Logradouro), "LOGRADOURO")
                                       .Coluna(PROP(Numero), "NUMERO")
                                       .Coluna(PROP(Complemento), "COMPLEMENTO")
                                       .Coluna(PROP(Bairro), "BAIRRO")
                                       .Coluna(PROP(Cidade), "CIDADE")
                                       .Coluna(PROP(Cep), "CEP")
                                       .Coluna(PROP(MunicipioIbge), "MUNICIPIO_IBGE")
                                       .Coluna(PROP(Uf), "UF")
                                       .Coluna(PROP(Principal), "PRINCIPAL")
                                       .Coluna(PROP(Entrega), "ENTREGA")
                                       .Coluna(PROP(Cobranca), "COBRANCA")
                                       .Coluna(PROP(Correspondencia), "CORRESPONDENCIA")
                                       .Coluna(PROP(Fone), "FONE");
    return mapa;
}
