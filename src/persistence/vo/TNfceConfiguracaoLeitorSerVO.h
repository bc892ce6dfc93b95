/*
 * Holds one NFCE_CONFIGURACAO_LEITOR_SER row as plain fields; IdNfceConfiguracao links it to a
 * configuration row, TNfceConfiguracaoVO embeds one by value, and GetMapa returns the shared
 * mapping from Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_CONFIGURACAO_LEITOR_SER.
class TNfceConfiguracaoLeitorSerVO : public TVO {
public:
    int Id = 0;
    int IdNfceConfiguracao = 0;
    QString Usa;
    QString Porta;
    int Baud = 0;
    int HandShake = 0;
    int Parity = 0;
    int StopBits = 0;
    int DataBits = 0;
    int Intervalo = 0;
    QString UsarFila;
    QString HardFlow;
    QString SoftFlow;
    QString Sufixo;
    QString ExcluirSufixo;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
