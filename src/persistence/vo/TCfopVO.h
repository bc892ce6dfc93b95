/*
 * Declares the CFOP row type; GetMapa forwards to the shared static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of CFOP.
class TCfopVO : public TVO {
public:
    int Id = 0;
    int Cfop = 0;
    QString Descricao;
    QString Aplicacao;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
