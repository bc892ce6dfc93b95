/*
 * One medicine-detail row. TNfeDetalheVO holds these in a list, so an item can carry several lots.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DET_ESPECIFICO_MEDICAMENTO.
class TNfeDetEspecificoMedicamentoVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString NumeroLote;
    double QuantidadeLote = 0;
    // Both dates are invalid QDateTime values until they are assigned.
    QDateTime DataFabricacao;
    QDateTime DataValidade;
    double PrecoMaximoConsumidor = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
