/*
 * Plain fields for one child row of TNfeCanaVO; Dia is a string and the four quantities are
 * doubles defaulting to 0.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_CANA_FORNECIMENTO_DIARIO.
class TNfeCanaFornecimentoDiarioVO : public TVO {
public:
    int Id = 0;
    int IdNfeCana = 0;
    QString Dia;
    double Quantidade = 0;
    double QuantidadeTotalMes = 0;
    double QuantidadeTotalAnterior = 0;
    double QuantidadeTotalGeral = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
