/*
 * Plain public-field record linked to a detail row through IdNfeDetalhe; GetMapa hands TVO the
 * static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_EXPORTACAO.
class TNfeExportacaoVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    int Drawback = 0;
    int NumeroRegistro = 0;
    QString ChaveAcesso;
    double Quantidade = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
