/*
 * One installment row of an invoice, linked to its header through IdNfeCabecalho.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DUPLICATA.
class TNfeDuplicataVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString Numero;
    // An invalid QDateTime until a due date is set.
    QDateTime DataVencimento;
    double Valor = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
