/*
 * Plain fields for one closing row; IdNfceMovimento is the column matched by the
 * ListaNfceFechamentoVO link in TNfceMovimentoVO.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_FECHAMENTO.
class TNfceFechamentoVO : public TVO {
public:
    int Id = 0;
    int IdNfceMovimento = 0;
    QString TipoPagamento;
    double Valor = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
