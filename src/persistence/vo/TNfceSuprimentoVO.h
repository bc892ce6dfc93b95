/*
 * Plain fields for one child row of a movimento, linked by IdNfceMovimento; DataSuprimento is a
 * null QDateTime until it is set.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_SUPRIMENTO.
class TNfceSuprimentoVO : public TVO {
public:
    int Id = 0;
    int IdNfceMovimento = 0;
    QDateTime DataSuprimento;
    double Valor = 0;
    QString Observacao;
    QString Descricao;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
