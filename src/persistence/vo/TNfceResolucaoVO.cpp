/*
 * Maps TNfceResolucaoVO to NFCE_RESOLUCAO, with one one-to-many list of component positions.
 */
#include "persistence/vo/TNfceResolucaoVO.h"

const Mapeamento& TNfceResolucaoVO::Mapa() {
    using V = TNfceResolucaoVO;
    // Built on the first call and shared. The list collects child rows whose ID_NFCE_RESOLUCAO
    // equals this row's ID.
    static const Mapeamento mapa =
        MapaDe<V>("TNfceResolucaoVO", "NFCE_RESOLUCAO")
            .Id(PROP(Id))
            .Coluna(PROP(ResolucaoTela), "RESOLUCAO_TELA")
            .Coluna(PROP(Largura), "LARGURA")
            .Coluna(PROP(Altura), "ALTURA")
            .Coluna(PROP(ImagemTela), "IMAGEM_TELA")
            .Coluna(PROP(ImagemMenu), "IMAGEM_MENU")
            .Coluna(PROP(ImagemSubmenu), "IMAGEM_SUBMENU")
            .Muitos(PROP(ListaNfcePosicaoComponentesVO), "ID_NFCE_RESOLUCAO", "ID");
    return mapa;
}
