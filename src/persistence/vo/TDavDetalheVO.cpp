/*
 * Describes how TDavDetalheVO is stored in DAV_DETALHE: Id is the key and every other field is one
 * column, except Persiste, which goes through Transiente instead of Coluna.
 */
#include "persistence/vo/TDavDetalheVO.h"

// Returns one shared map on every call, and GetMapa forwards here. HashRegistro is bound to the
// LOGSS column.
const Mapeamento& TDavDetalheVO::Mapa() {
    using V = TDavDetalheVO;
    // Built once on the first call, with thread-safe static initialization; ID_DAV_CABECALHO is
    // also the column that the header's Muitos entry names for this list.
    static const Mapeamento mapa = MapaDe<V>("TDavDetalheVO", "DAV_DETALHE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdProduto), "ID_PRODUTO")
                                       .Coluna(PROP(IdDavCabecalho), "ID_DAV_CABECALHO")
                                       .Coluna(PROP(NumeroDav), "NUMERO_DAV")
                                       .Coluna(PROP(DataEmissao), "DATA_EMISSAO")
                                       .Coluna(PROP(Item), "ITEM")
                                       .Coluna(PROP(Quantidade), "QUANTIDADE")
                                       .Coluna(PROP(ValorUnitario), "VALOR_UNITARIO")
                                       .Coluna(PROP(ValorTotal), "VALOR_TOTAL")
                                       .Coluna(PROP(Cancelado), "CANCELADO")
                                       .Coluna(PROP(MesclaProduto), "MESCLA_PRODUTO")
                                       .Coluna(PROP(GtinProduto), "GTIN_PRODUTO")
                                       .Coluna(PROP(NomeProduto), "NOME_PRODUTO")
                                       .Coluna(PROP(UnidadeProduto), "UNIDADE_PRODUTO")
                                       .Coluna(PROP(TotalizadorParcial), "TOTALIZADOR_PARCIAL")
                                       .Coluna(PROP(HashRegistro), "LOGSS")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
