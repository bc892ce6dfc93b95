/*
 * Small record embedded by value in TProdutoVO; PodeFracionar is held as text, not bool.
 */
#pragma once

#include "persistence/TVO.h"

// A row of UNIDADE_PRODUTO.
class TUnidadeProdutoVO : public TVO {
public:
    int Id = 0;
    QString Sigla;
    QString Descricao;
    QString PodeFracionar;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
