/*
 * Record with an int Cfop key, an embedded TCfopVO and a CfopDescricao text value for display.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TCfopVO.h"

// A row of TRIBUT_OPERACAO_FISCAL.
class TTributOperacaoFiscalVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    QString Descricao;
    QString DescricaoNaNf;
    int Cfop = 0;
    // Listed through Exibe, not Coluna, in Mapa.
    QString CfopDescricao;
    QString Observacao;

    // Paired with Cfop by the Um entry in Mapa.
    TCfopVO CfopVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
