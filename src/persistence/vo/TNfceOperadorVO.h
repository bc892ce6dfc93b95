/*
 * Plain string fields for one operator row. TNfceMovimentoVO uses this type twice, once for the
 * operator and once for the supervisor.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_OPERADOR.
class TNfceOperadorVO : public TVO {
public:
    int Id = 0;
    QString Login;
    QString Senha;
    QString NivelAutorizacao;
    QString F8;
    QString Mff8;
    QString F9;
    QString F10;
    QString Mf1;
    QString Mf2;
    QString Mf3;
    QString Mf4;
    QString Mf5;
    QString Mf6;
    QString Mf7;
    QString Mf8;
    QString Mf9;
    QString Mf10;
    QString Mf11;
    QString Libera;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
