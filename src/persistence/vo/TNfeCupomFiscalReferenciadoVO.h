/*
 * A plain record for one NFE_CUPOM_FISCAL_REFERENCIADO row, whose column binding comes from
 * Mapa().
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_CUPOM_FISCAL_REFERENCIADO.
class TNfeCupomFiscalReferenciadoVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString ModeloDocumentoFiscal;
    int NumeroOrdemEcf = 0;
    int Coo = 0;
    // A default-constructed QDateTime is invalid until a date is assigned.
    QDateTime DataEmissaoCupom;
    int NumeroCaixa = 0;
    QString NumeroSerieEcf;
    // Registered through Transiente in Mapa(), not through Coluna.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
