/*
 * Builds the NFE_IMPORTACAO_DETALHE mapping once, keyed by Id, and returns that static instance on
 * every call.
 */
#include "persistence/vo/TNfeImportacaoDetalheVO.h"

const Mapeamento& TNfeImportacaoDetalheVO::Mapa() {
    using V = TNfeImportacaoDetalheVO;
    // Drawback is a plain int column here; Persiste is registered through Transiente rather than
    // Coluna.
    static const Mapeamento mapa =
        MapaDe<V>("TNfeImportacaoDetalheVO", "NFE_IMPORTACAO_DETALHE")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDeclaracaoImportacao), "ID_NFE_DECLARACAO_IMPORTACAO")
            .Coluna(PROP(NumeroAdicao), "NUMERO_ADICAO")
            .Coluna(PROP(NumeroSequencial), "NUMERO_SEQUENCIAL")
            .Coluna(PROP(CodigoFabricanteEstrangeiro), "CODIGO_FABRICANTE_ESTRANGEIRO")
            .Coluna(PROP(ValorDesconto), "VALOR_DESCONTO")
            .Coluna(PROP(Drawback), "DRAWBACK")
            .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
