/*
 * Describes how TFinLancamentoReceberVO is stored in FIN_LANCAMENTO_RECEBER: Id is the key, each
 * scalar field is a same-named column, and ListaParcelaReceberVO is a list of TFinParcelaReceberVO
 * rows tied by ID_FIN_LANCAMENTO_RECEBER and ID.
 */
#include "persistence/vo/TFinLancamentoReceberVO.h"

// One shared map serves every call; GetMapa forwards here.
const Mapeamento& TFinLancamentoReceberVO::Mapa() {
    using V = TFinLancamentoReceberVO;
    // Built once on the first call; static initialization is thread-safe in C++.
    static const Mapeamento mapa =
        MapaDe<V>("TFinLancamentoReceberVO", "FIN_LANCAMENTO_RECEBER")
            .Id(PROP(Id))
            .Coluna(PROP(IdFinDocumentoOrigem), "ID_FIN_DOCUMENTO_ORIGEM")
            .Coluna(PROP(IdCliente), "ID_CLIENTE")
            .Coluna(PROP(QuantidadeParcela), "QUANTIDADE_PARCELA")
            .Coluna(PROP(ValorTotal), "VALOR_TOTAL")
            .Coluna(PROP(ValorAReceber), "VALOR_A_RECEBER")
            .Coluna(PROP(DataLancamento), "DATA_LANCAMENTO")
            .Coluna(PROP(NumeroDocumento), "NUMERO_DOCUMENTO")
            .Coluna(PROP(PrimeiroVencimento), "PRIMEIRO_VENCIMENTO")
            .Coluna(PROP(TaxaComissao), "TAXA_COMISSAO")
            .Coluna(PROP(ValorComissao), "VALOR_COMISSAO")
            .Coluna(PROP(IntervaloEntreParcelas), "INTERVALO_ENTRE_PARCELAS")
            .Coluna(PROP(CodigoModuloLcto), "CODIGO_MODULO_LCTO")
            .Muitos(PROP(ListaParcelaReceberVO), "ID_FIN_LANCAMENTO_RECEBER", "ID");
    return mapa;
}
