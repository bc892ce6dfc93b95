/*
 * Declares the FISCAL_NOTA_FISCAL_ENTRADA row: a link to an NFe header, CfopEntrada and
 * Competencia, then per-tax base, CST, credited value, count and rate fields, all zero or empty by
 * default.
 */
#pragma once

#include "persistence/TVO.h"

// A row of FISCAL_NOTA_FISCAL_ENTRADA.
class TFiscalNotaFiscalEntradaVO : public TVO {
public:
    int Id = 0;
    // Mapped to ID_NFE_CABECALHO as a plain column; Mapa declares no relation for it.
    int IdNfeCabecalho = 0;
    QString Competencia;
    int CfopEntrada = 0;
    double ValorRateioFrete = 0;
    double ValorCustoMedio = 0;
    double ValorIcmsAntecipado = 0;
    double ValorBcIcmsAntecipado = 0;
    double ValorBcIcmsCreditado = 0;
    double ValorBcPisCreditado = 0;
    double ValorBcCofinsCreditado = 0;
    double ValorBcIpiCreditado = 0;
    // CST codes are text, while the rates and values beside them are double.
    QString CstCreditoIcms;
    QString CstCreditoPis;
    QString CstCreditoCofins;
    QString CstCreditoIpi;
    double ValorIcmsCreditado = 0;
    double ValorPisCreditado = 0;
    double ValorCofinsCreditado = 0;
    double ValorIpiCreditado = 0;
    int QtdeParcelaCreditoPis = 0;
    int QtdeParcelaCreditoCofins = 0;
    int QtdeParcelaCreditoIcms = 0;
    int QtdeParcelaCreditoIpi = 0;
    double AliquotaCreditoIcms = 0;
    double AliquotaCreditoPis = 0;
    double AliquotaCreditoCofins = 0;
    double AliquotaCreditoIpi = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
