/*
 * Holds one NFE_CABECALHO row together with everything it links to: ten single related rows as
 * by-value members and ten ListaVO lists of child rows. The scalar fields hold the identification,
 * the foreign keys, the emission settings coded as ints, the tax and total amounts, and free-text
 * information. GetMapa forwards to the static Mapa, so every instance shares one mapping.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TEmpresaVO.h"
#include "persistence/vo/TFiscalNotaFiscalEntradaVO.h"
#include "persistence/vo/TNfeAcessoXmlVO.h"
#include "persistence/vo/TNfeCanaVO.h"
#include "persistence/vo/TNfeCteReferenciadoVO.h"
#include "persistence/vo/TNfeCupomFiscalReferenciadoVO.h"
#include "persistence/vo/TNfeDestinatarioVO.h"
#include "persistence/vo/TNfeDetalheVO.h"
#include "persistence/vo/TNfeDuplicataVO.h"
#include "persistence/vo/TNfeEmitenteVO.h"
#include "persistence/vo/TNfeFaturaVO.h"
#include "persistence/vo/TNfeFormaPagamentoVO.h"
#include "persistence/vo/TNfeLocalEntregaVO.h"
#include "persistence/vo/TNfeLocalRetiradaVO.h"
#include "persistence/vo/TNfeNfReferenciadaVO.h"
#include "persistence/vo/TNfeProcessoReferenciadoVO.h"
#include "persistence/vo/TNfeProdRuralReferenciadaVO.h"
#include "persistence/vo/TNfeReferenciadaVO.h"
#include "persistence/vo/TNfeTransporteVO.h"
#include "persistence/vo/TTributOperacaoFiscalVO.h"

// A row of NFE_CABECALHO.
class TNfeCabecalhoVO : public TVO {
public:
    int Id = 0;
    // Numero, Serie and the access key are QStrings, so they can keep leading zeros and are
    // compared as text.
    QString Numero;
    QString Serie;
    QDateTime DataHoraEmissao;
    QString NaturezaOperacao;
    QString ChaveAcesso;
    QString DigitoChaveAcesso;
    // Foreign keys default to 0 until assigned; IdNfceMovimento ties the header to an
    // NFCE_MOVIMENTO row.
    int IdNfceMovimento = 0;
    int IdVendedor = 0;
    int IdTributOperacaoFiscal = 0;
    int IdVendaCabecalho = 0;
    int IdEmpresa = 0;
    int IdFornecedor = 0;
    int IdCliente = 0;
    int UfEmitente = 0;
    QString CodigoNumerico;
    int IndicadorFormaPagamento = 0;
    QString CodigoModelo;
    QDateTime DataHoraEntradaSaida;
    // These coded settings are plain ints defaulting to 0, so a value that was never set looks the
    // same as a stored 0.
    int TipoOperacao = 0;
    int LocalDestino = 0;
    int CodigoMunicipio = 0;
    int FormatoImpressaoDanfe = 0;
    int TipoEmissao = 0;
    int Ambiente = 0;
    int FinalidadeEmissao = 0;
    int ConsumidorOperacao = 0;
    int ConsumidorPresenca = 0;
    int ProcessoEmissao = 0;
    QString VersaoProcessoEmissao;
    // DataEntradaContingencia is a null QDateTime and JustificativaContingencia an empty string
    // until set; the Contingencia string sits further down.
    QDateTime DataEntradaContingencia;
    QString JustificativaContingencia;
    // Amounts are held as Currency; ValorIcmsDesonerado, just below, is the one double among them.
    Currency BaseCalculoIcms;
    Currency ValorIcms;
    double ValorIcmsDesonerado = 0;
    Currency BaseCalculoIcmsSt;
    Currency ValorIcmsSt;
    Currency ValorTotalProdutos;
    Currency ValorFrete;
    Currency ValorSeguro;
    Currency ValorDesconto;
    Currency ValorImpostoImportacao;
    Currency ValorIpi;
    Currency ValorPis;
    Currency ValorCofins;
    Currency ValorDespesasAcessorias;
    Currency ValorTotal;
    Currency ValorServicos;
    Currency BaseCalculoIssqn;
    Currency ValorIssqn;
    Currency ValorPisIssqn;
    Currency ValorCofinsIssqn;
    QDateTime DataPrestacaoServico;
    Currency ValorDeducaoIssqn;
    Currency OutrasRetencoesIssqn;
    Currency DescontoIncondicionadoIssqn;
    Currency DescontoCondicionadoIssqn;
    Currency TotalRetencaoIssqn;
    int RegimeEspecialTributacao = 0;
    Currency ValorRetidoPis;
    Currency ValorRetidoCofins;
    Currency ValorRetidoCsll;
    Currency BaseCalculoIrrf;
    Currency ValorRetidoIrrf;
    Currency BaseCalculoPrevidencia;
    Currency ValorRetidoPrevidencia;
    QString ComexUfEmbarque;
    QString ComexLocalEmbarque;
    QString ComexLocalDespacho;
    QString CompraNotaEmpenho;
    QString CompraPedido;
    QString CompraContrato;
    QString InformacoesAddFisco;
    QString InformacoesAddContribuinte;
    int StatusNota = 0;
    Currency Troco;
    QString Npv;
    QString Contingencia;
    QString ChavedeAcessoCFE;

    // Linked rows are by-value members, so a default header already carries default-constructed
    // linked rows rather than null pointers.
    TEmpresaVO EmpresaVO;
    TTributOperacaoFiscalVO TributOperacaoFiscalVO;
    TNfeEmitenteVO NfeEmitenteVO;
    TNfeDestinatarioVO NfeDestinatarioVO;
    TNfeLocalRetiradaVO NfeLocalRetiradaVO;
    TNfeLocalEntregaVO NfeLocalEntregaVO;
    TNfeTransporteVO NfeTransporteVO;
    TNfeFaturaVO NfeFaturaVO;
    TNfeCanaVO NfeCanaVO;
    TFiscalNotaFiscalEntradaVO FiscalNotaFiscalEntradaVO;
    // Child rows such as TNfeAcessoXmlVO and TNfeCteReferenciadoVO refer back to this header
    // through IdNfeCabecalho.
    ListaVO<TNfeReferenciadaVO> ListaNfeReferenciadaVO;
    ListaVO<TNfeNfReferenciadaVO> ListaNfeNfReferenciadaVO;
    ListaVO<TNfeCteReferenciadoVO> ListaNfeCteReferenciadoVO;
    ListaVO<TNfeProdRuralReferenciadaVO> ListaNfeProdRuralReferenciadaVO;
    ListaVO<TNfeCupomFiscalReferenciadoVO> ListaNfeCupomFiscalReferenciadoVO;
    ListaVO<TNfeProcessoReferenciadoVO> ListaNfeProcessoReferenciadoVO;
    ListaVO<TNfeAcessoXmlVO> ListaNfeAcessoXmlVO;
    ListaVO<TNfeDetalheVO> ListaNfeDetalheVO;
    ListaVO<TNfeDuplicataVO> ListaNfeDuplicataVO;
    ListaVO<TNfeFormaPagamentoVO> ListaNfeFormaPagamentoVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
