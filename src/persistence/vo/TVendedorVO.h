/*
 * Record linked through IdColaborador, with Comissao and MetaVendas as doubles.
 */
#pragma once

#include "persistence/TVO.h"

// A row of VENDEDOR.
class TVendedorVO : public TVO {
public:
    int Id = 0;
    int IdColaborador = 0;
    double Comissao = 0;
    double MetaVendas = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
