/*
 * One ISSQN tax row for an item. TNfeDetalheVO embeds a single instance by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_ISSQN.
class TNfeDetalheImpostoIssqnVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    double BaseCalculoIssqn = 0;
    double AliquotaIssqn = 0;
    double ValorIssqn = 0;
    // Municipalities, the country and the indicators are int codes. CodigoServico and
    // NumeroProcesso are text.
    int MunicipioIssqn = 0;
    int ItemListaServicos = 0;
    double ValorDeducao = 0;
    double ValorOutrasRetencoes = 0;
    // Conditional and unconditional discounts are kept as two separate amounts.
    double ValorDescontoIncondicionado = 0;
    double ValorDescontoCondicionado = 0;
    double ValorRetencaoIss = 0;
    int IndicadorExigibilidadeIss = 0;
    QString CodigoServico;
    int MunicipioIncidencia = 0;
    int PaisSevicoPrestado = 0;
    QString NumeroProcesso;
    int IndicadorIncentivoFiscal = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
