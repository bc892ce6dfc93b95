/*
 * Plain fields for one child row of TNfeCanaVO, tied to it by IdNfeCana; the amounts are doubles
 * defaulting to 0.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_CANA_DEDUCOES_SAFRA.
class TNfeCanaDeducoesSafraVO : public TVO {
public:
    int Id = 0;
    int IdNfeCana = 0;
    QString Decricao;
    double ValorDeducao = 0;
    double ValorFornecimento = 0;
    double ValorTotalDeducao = 0;
    double ValorLiquidoFornecimento = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
