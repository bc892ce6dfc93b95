/*
 * Record under a parent row given by IdNfeCabecalho, with CodigoUf and NumeroNf held as integers.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_NF_REFERENCIADA.
class TNfeNfReferenciadaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    int CodigoUf = 0;
    QString AnoMes;
    QString Cnpj;
    QString Modelo;
    QString Serie;
    int NumeroNf = 0;
    // Declared through Transiente in Mapa.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
