/*
 * One ICMS tax row for an item. TNfeDetalheVO embeds a single instance by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_ICMS.
class TNfeDetalheImpostoIcmsVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    // Origin and the base-calculation modalities are int codes, while CstIcms and Csosn are text.
    int OrigemMercadoria = 0;
    QString CstIcms;
    QString Csosn;
    int ModalidadeBcIcms = 0;
    // All amounts, rates and percentages from here on are double and start at 0. Nothing in this
    // class recomputes them from one another.
    double TaxaReducaoBcIcms = 0;
    double BaseCalculoIcms = 0;
    double AliquotaIcms = 0;
    double ValorIcms = 0;
    double ValorIcmsOperacao = 0;
    double PercentualDiferimento = 0;
    double ValorIcmsDiferido = 0;
    // An int code, stored beside the double ValorIcmsDesonerado.
    int MotivoDesoneracaoIcms = 0;
    double ValorIcmsDesonerado = 0;
    int ModalidadeBcIcmsSt = 0;
    double PercentualMvaIcmsSt = 0;
    double PercentualReducaoBcIcmsSt = 0;
    double ValorBaseCalculoIcmsSt = 0;
    double AliquotaIcmsSt = 0;
    double ValorIcmsSt = 0;
    double ValorBcIcmsStRetido = 0;
    double ValorIcmsStRetido = 0;
    double ValorBcIcmsStDestino = 0;
    double ValorIcmsStDestino = 0;
    double AliquotaCreditoIcmsSn = 0;
    double ValorCreditoIcmsSn = 0;
    double PercentualBcOperacaoPropria = 0;
    // Text, like the other UF members in these VOs.
    QString UfSt;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
