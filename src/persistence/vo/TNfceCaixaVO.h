/*
 * Declares the NFCE_CAIXA row; DataCadastro starts as a null QDateTime.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_CAIXA.
class TNfceCaixaVO : public TVO {
public:
    int Id = 0;
    QString Nome;
    QDateTime DataCadastro;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
