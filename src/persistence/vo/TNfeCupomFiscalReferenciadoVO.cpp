/*
 * Builds the table map for TNfeCupomFiscalReferenciadoVO against NFE_CUPOM_FISCAL_REFERENCIADO. Id
 * is registered as the key, each remaining member is bound to its column, and Persiste is
 * registered apart through Transiente. The map is built on the first Mapa() call and shared after
 * that.
 */
#include "persistence/vo/TNfeCupomFiscalReferenciadoVO.h"

const Mapeamento& TNfeCupomFiscalReferenciadoVO::Mapa() {
    using V = TNfeCupomFiscalReferenciadoVO;
    // A function-local static is initialised once, and that initialisation is thread-safe under
    // C++11. The reference returned below stays valid for the rest of the program.
    static const Mapeamento mapa = MapaDe<V>("TNfeCupomFiscalReferenciadoVO", "NFE_CUPOM_FISCAL_REFERENCIADO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(ModeloDocumentoFiscal), "MODELO_DOCUMENTO_FISCAL")
                                       .Coluna(PROP(NumeroOrdemEcf), "NUMERO_ORDEM_ECF")
                                       .Coluna(PROP(Coo), "COO")
                                       .Coluna(PROP(DataEmissaoCupom), "DATA_EMISSAO_CUPOM")
                                       .Coluna(PROP(NumeroCaixa), "NUMERO_CAIXA")
                                       .Coluna(PROP(NumeroSerieEcf), "NUMERO_SERIE_ECF")
                                       .Transiente(PROP(Persiste), "PERSISTE");
    return mapa;
}
