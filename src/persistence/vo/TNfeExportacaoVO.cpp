/*
 * Maps TNfeExportacaoVO onto NFE_EXPORTACAO. It binds the item link, drawback, registration
 * number, access key and quantity. TNfeDetalheVO keeps these rows in a list. The map is built on
 * the first call.
 */
#include "persistence/vo/TNfeExportacaoVO.h"

const Mapeamento& TNfeExportacaoVO::Mapa() {
    using V = TNfeExportacaoVO;
    // The chain ends at QUANTIDADE with no Transiente entry, unlike most of the other maps here.
    static const Mapeamento mapa = MapaDe<V>("TNfeExportacaoVO", "NFE_EXPORTACAO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfeDetalhe), "ID_NFE_DETALHE")
                                       .Coluna(PROP(Drawback), "DRAWBACK")
                                       .Coluna(PROP(NumeroRegistro), "NUMERO_REGISTRO")
                                       .Coluna(PROP(ChaveAcesso), "CHAVE_ACESSO")
                                       .Coluna(PROP(Quantidade), "QUANTIDADE");
    return mapa;
}
