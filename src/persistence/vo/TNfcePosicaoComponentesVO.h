/*
 * Plain fields for one component placement row under a resolution; the integer geometry and font
 * size fields default to 0.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_POSICAO_COMPONENTES.
class TNfcePosicaoComponentesVO : public TVO {
public:
    int Id = 0;
    int IdNfceResolucao = 0;
    QString Nome;
    int Altura = 0;
    int Largura = 0;
    int Topo = 0;
    int Esquerda = 0;
    int TamanhoFonte = 0;
    QString Texto;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
