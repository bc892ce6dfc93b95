/*
 * Builds the PRODUTO_LOTE mapping once and returns that static instance on each call.
 */
#include "persistence/vo/TProdutoLoteVO.h"

// Also reached through GetMapa, so base-class code sees this same layout.
const Mapeamento& TProdutoLoteVO::Mapa() {
    using V = TProdutoLoteVO;
    // The four DATA_ columns map to QDateTime properties and Quantidade to a double; there is no
    // Transiente entry, since the type has no Persiste field.
    static const Mapeamento mapa = MapaDe<V>("TProdutoLoteVO", "PRODUTO_LOTE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdProduto), "ID_PRODUTO")
                                       .Coluna(PROP(Codigo), "CODIGO")
                                       .Coluna(PROP(DataCadastro), "DATA_CADASTRO")
                                       .Coluna(PROP(DataCompra), "DATA_COMPRA")
                                       .Coluna(PROP(DataFabricacao), "DATA_FABRICACAO")
                                       .Coluna(PROP(DataValidade), "DATA_VALIDADE")
                                       .Coluna(PROP(Quantidade), "QUANTIDADE")
                                       .Coluna(PROP(PrecoMaximoConsumidor), "PRECO_MAXIMO_CONSUMIDOR")
                                       .Coluna(PROP(Observacao), "OBSERVACAO");
    return mapa;
}
