/*
 * Holds one resolution row and the list of component positions that belong to it.
 * TNfceConfiguracaoVO embeds one of these by value.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfcePosicaoComponentesVO.h"

// A row of NFCE_RESOLUCAO.
class TNfceResolucaoVO : public TVO {
public:
    int Id = 0;
    QString ResolucaoTela;
    int Largura = 0;
    int Altura = 0;
    QString ImagemTela;
    QString ImagemMenu;
    QString ImagemSubmenu;

    ListaVO<TNfcePosicaoComponentesVO> ListaNfcePosicaoComponentesVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
