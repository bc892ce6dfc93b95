/*
 * Describes how TDavCabecalhoVO is stored in DAV_CABECALHO: Id is the key, each scalar field is
 * one column, and ListaDavDetalheVO is a list of TDavDetalheVO rows tied through ID_DAV_CABECALHO
 * and ID.
 */
#include "persistence/vo/TDavCabecalhoVO.h"

// Each call returns the same Mapeamento, and the VO's GetMapa forwards here, so code holding a TVO
// reference reaches this map. HashRegistro is bound to LOGSS, not to a column of its own name.
const Mapeamento& TDavCabecalhoVO::Mapa() {
    using V = TDavCabecalhoVO;
    // A function-local static is initialized once, on the first call, even when threads race, so
    // the builder chain runs only then.
    static const Mapeamento mapa = MapaDe<V>("TDavCabecalhoVO", "DAV_CABECALHO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(IdPessoa), "ID_PESSOA")
                                       .Coluna(PROP(NumeroDav), "NUMERO_DAV")
                                       .Coluna(PROP(NumeroEcf), "NUMERO_ECF")
                                       .Coluna(PROP(Ccf), "CCF")
                                       .Coluna(PROP(Coo), "COO")
                                       .Coluna(PROP(NomeDestinatario), "NOME_DESTINATARIO")
                                       .Coluna(PROP(CpfCnpjDestinatario), "CPF_CNPJ_DESTINATARIO")
                                       .Coluna(PROP(DataEmissao), "DATA_EMISSAO")
                                       .Coluna(PROP(HoraEmissao), "HORA_EMISSAO")
                                       .Coluna(PROP(Situacao), "SITUACAO")
                                       .Coluna(PROP(TaxaAcrescimo), "TAXA_ACRESCIMO")
                                       .Coluna(PROP(Acrescimo), "ACRESCIMO")
                                       .Coluna(PROP(TaxaDesconto), "TAXA_DESCONTO")
                                       .Coluna(PROP(Desconto), "DESCONTO")
                                       .Coluna(PROP(Subtotal), "SUBTOTAL")
                                       .Coluna(PROP(Valor), "VALOR")
                                       .Coluna(PROP(Impresso), "IMPRESSO")
                                       .Coluna(PROP(HashRegistro), "LOGSS")
                                       .Muitos(PROP(ListaDavDetalheVO), "ID_DAV_CABECALHO", "ID");
    return mapa;
}
