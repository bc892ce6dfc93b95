/*
 * HoraInicio and HoraFim are strings rather than time types, so comparing them compares text.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_TURNO.
class TNfceTurnoVO : public TVO {
public:
    int Id = 0;
    QString Descricao;
    QString HoraInicio;
    QString HoraFim;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
