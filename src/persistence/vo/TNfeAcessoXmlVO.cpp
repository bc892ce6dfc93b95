/*
 * Maps TNfeAcessoXmlVO to NFE_ACESSO_XML: the key, the owning header id and the CNPJ and CPF
 * columns; built once and shared.
 */
#include "persistence/vo/TNfeAcessoXmlVO.h"

const Mapeamento& TNfeAcessoXmlVO::Mapa() {
    using V = TNfeAcessoXmlVO;
    static const Mapeamento mapa = MapaDe<V>("TNfeAcessoXmlVO", "NFE_ACESSO_XML")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(Cpf), "CPF");
    return mapa;
}
