/*
 * Declares the NFCE_CONFIGURACAO_BALANCA row. Parity, StopBits, HandShake and the other port
 * settings are plain ints, and no range is enforced here.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_CONFIGURACAO_BALANCA.
class TNfceConfiguracaoBalancaVO : public TVO {
public:
    int Id = 0;
    int IdNfceConfiguracao = 0;
    int Modelo = 0;
    QString Identificador;
    int HandShake = 0;
    int Parity = 0;
    int StopBits = 0;
    int DataBits = 0;
    int BaudRate = 0;
    QString Porta;
    int Timeout = 0;
    QString TipoConfiguracao;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
