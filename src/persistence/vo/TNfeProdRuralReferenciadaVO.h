/*
 * Record under a parent row by IdNfeCabecalho, carrying Cnpj and Cpf as separate text fields.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_PROD_RURAL_REFERENCIADA.
class TNfeProdRuralReferenciadaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    int CodigoUf = 0;
    QString AnoMes;
    QString Cnpj;
    QString Cpf;
    QString InscricaoEstadual;
    QString Modelo;
    QString Serie;
    int NumeroNf = 0;
    // Registered through Transiente in Mapa.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
