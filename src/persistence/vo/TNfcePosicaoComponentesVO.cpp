/*
 * Maps TNfcePosicaoComponentesVO to NFCE_POSICAO_COMPONENTES: the key, the owning resolution id, a
 * name, four integer geometry columns, a font size and a text.
 */
#include "persistence/vo/TNfcePosicaoComponentesVO.h"

const Mapeamento& TNfcePosicaoComponentesVO::Mapa() {
    using V = TNfcePosicaoComponentesVO;
    // Built once and shared. TNfceResolucaoVO's Muitos list matches ID_NFCE_RESOLUCAO against its
    // own ID.
    static const Mapeamento mapa = MapaDe<V>("TNfcePosicaoComponentesVO", "NFCE_POSICAO_COMPONENTES")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceResolucao), "ID_NFCE_RESOLUCAO")
                                       .Coluna(PROP(Nome), "NOME")
                                       .Coluna(PROP(Altura), "ALTURA")
                                       .Coluna(PROP(Largura), "LARGURA")
                                       .Coluna(PROP(Topo), "TOPO")
                                       .Coluna(PROP(Esquerda), "ESQUERDA")
                                       .Coluna(PROP(TamanhoFonte), "TAMANHO_FONTE")
                                       .Coluna(PROP(Texto), "TEXTO");
    return mapa;
}
