/*
 * Declares the FIN_LANCAMENTO_RECEBER row with its owned TFinParcelaReceberVO list, zero or empty
 * defaults, and GetMapa forwarding to the static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TFinParcelaReceberVO.h"

// A row of FIN_LANCAMENTO_RECEBER.
class TFinLancamentoReceberVO : public TVO {
public:
    int Id = 0;
    int IdFinDocumentoOrigem = 0;
    int IdCliente = 0;
    int QuantidadeParcela = 0;
    double ValorTotal = 0;
    double ValorAReceber = 0;
    QDateTime DataLancamento;
    QString NumeroDocumento;
    QDateTime PrimeiroVencimento;
    double TaxaComissao = 0;
    double ValorComissao = 0;
    int IntervaloEntreParcelas = 0;
    QString CodigoModuloLcto;

    // The Muitos entry in Mapa names ID_FIN_LANCAMENTO_RECEBER, which TFinParcelaReceberVO maps
    // from IdFinLancamentoReceber.
    ListaVO<TFinParcelaReceberVO> ListaParcelaReceberVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
