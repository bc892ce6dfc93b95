/*
 * Holds one NFCE_MOVIMENTO row with its caixa, empresa, turno, operator and supervisor rows as
 * by-value members. Its Fechamento, Suprimento and Sangria child rows are kept in ListaVO lists.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TEmpresaVO.h"
#include "persistence/vo/TNfceCaixaVO.h"
#include "persistence/vo/TNfceFechamentoVO.h"
#include "persistence/vo/TNfceOperadorVO.h"
#include "persistence/vo/TNfceSangriaVO.h"
#include "persistence/vo/TNfceSuprimentoVO.h"
#include "persistence/vo/TNfceTurnoVO.h"

// A row of NFCE_MOVIMENTO.
class TNfceMovimentoVO : public TVO {
public:
    int Id = 0;
    int IdNfceCaixa = 0;
    int IdNfceOperador = 0;
    int IdNfceTurno = 0;
    int IdEmpresa = 0;
    int IdGerenteSupervisor = 0;
    // Dates are QDateTime, so an unset one is a null QDateTime; the matching times are kept
    // separately as strings.
    QDateTime DataAbertura;
    QString HoraAbertura;
    QDateTime DataFechamento;
    QString HoraFechamento;
    double TotalSuprimento = 0;
    double TotalSangria = 0;
    double TotalNaoFiscal = 0;
    double TotalVenda = 0;
    double TotalDesconto = 0;
    double TotalAcrescimo = 0;
    double TotalFinal = 0;
    double TotalRecebido = 0;
    double TotalTroco = 0;
    double TotalCancelado = 0;
    QString StatusMovimento;

    TNfceCaixaVO NfceCaixaVO;
    TEmpresaVO NfceEmpresaVO;
    TNfceTurnoVO NfceTurnoVO;
    TNfceOperadorVO NfceOperadorVO;
    // Same type as NfceOperadorVO; this is the operator row referred to by IdGerenteSupervisor.
    TNfceOperadorVO NfceGerenteVO;
    ListaVO<TNfceFechamentoVO> ListaNfceFechamentoVO;
    ListaVO<TNfceSuprimentoVO> ListaNfceSuprimentoVO;
    ListaVO<TNfceSangriaVO> ListaNfceSangriaVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
