/*
 * Declares the FIN_PARCELA_RECEBER row: ids, dates, rates and values with zero, empty or null
 * defaults, and GetMapa forwarding to the static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of FIN_PARCELA_RECEBER.
class TFinParcelaReceberVO : public TVO {
public:
    int Id = 0;
    int IdContaCaixa = 0;
    // Mapped to ID_FIN_LANCAMENTO_RECEBER, the column the parent's Muitos entry names.
    int IdFinLancamentoReceber = 0;
    int IdFinStatusParcela = 0;
    int NumeroParcela = 0;
    QDateTime DataEmissao;
    QDateTime DataVencimento;
    QDateTime DescontoAte;
    double Valor = 0;
    double TaxaJuro = 0;
    double TaxaMulta = 0;
    double TaxaDesconto = 0;
    double ValorJuro = 0;
    double ValorMulta = 0;
    double ValorDesconto = 0;
    QString EmitiuBoleto;
    QString BoletoNossoNumero;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
