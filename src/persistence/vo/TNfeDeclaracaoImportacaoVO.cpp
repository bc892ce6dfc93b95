/*
 * Builds the map for TNfeDeclaracaoImportacaoVO against NFE_DECLARACAO_IMPORTACAO. Id is the key
 * and each scalar member has its own column. Persiste is registered through Transiente, and a
 * Muitos entry attaches the TNfeImportacaoDetalheVO child list. The map is built on the first
 * Mapa() call, and every later call returns the same static instance.
 */
#include "persistence/vo/TNfeDeclaracaoImportacaoVO.h"

const Mapeamento& TNfeDeclaracaoImportacaoVO::Mapa() {
    using V = TNfeDeclaracaoImportacaoVO;
    // Muitos comes last. It receives the list member plus the column names
    // ID_NFE_DECLARACAO_IMPORTACAO and ID, which relate the child rows to this row.
    static const Mapeamento mapa =
        MapaDe<V>("TNfeDeclaracaoImportacaoVO", "NFE_DECLARACAO_IMPORTACAO")
            .Id(PROP(Id))
            .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
            .Coluna(PROP(NumeroDocumento), "NUMERO_DOCUMENTO")
            .Coluna(PROP(DataRegistro), "DATA_REGISTRO")
            .Coluna(PROP(LocalDesembaraco), "LOCAL_DESEMBARACO")
            .Coluna(PROP(UfDesembaraco), "UF_DESEMBARACO")
            .Coluna(PROP(DataDesembaraco), "DATA_DESEMBARACO")
            .Coluna(PROP(CodigoExportador), "CODIGO_EXPORTADOR")
            .Coluna(PROP(ViaTransporte), "VIA_TRANSPORTE")
            .Coluna(PROP(ValorAfrmm), "VALOR_AFRMM")
            .Coluna(PROP(FormaIntermediacao), "FORMA_INTERMEDIACAO")
            .Coluna(PROP(Cnpj), "CNPJ")
            .Coluna(PROP(UfTerceiro), "UF_TERCEIRO")
            .Transiente(PROP(Persiste), "PERSISTE")
            .Muitos(PROP(ListaNfeImportacaoDetalheVO), "ID_NFE_DECLARACAO_IMPORTACAO", "ID");
    // Every call returns the same object, so callers share one map and must not modify it through
    // a cast.
    return mapa;
}
