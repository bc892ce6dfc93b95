/*
 * Record linked to a parent through IdNfeDeclaracaoImportacao and numbered by NumeroAdicao and
 * NumeroSequencial.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_IMPORTACAO_DETALHE.
class TNfeImportacaoDetalheVO : public TVO {
public:
    int Id = 0;
    int IdNfeDeclaracaoImportacao = 0;
    int NumeroAdicao = 0;
    int NumeroSequencial = 0;
    QString CodigoFabricanteEstrangeiro;
    double ValorDesconto = 0;
    int Drawback = 0;
    // Registered through Transiente in Mapa, unlike the other fields.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
