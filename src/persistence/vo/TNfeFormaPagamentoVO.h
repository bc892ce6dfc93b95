/*
 * Record of flat text and number fields plus an embedded TNfceTipoPagamentoVO that Mapa links
 * through IdNfceTipoPagamento.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfceTipoPagamentoVO.h"

// A row of NFE_FORMA_PAGAMENTO.
class TNfeFormaPagamentoVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    // Column that the Um entry in Mapa pairs with the nested NfceTipoPagamentoVO.
    int IdNfceTipoPagamento = 0;
    QString Forma;
    double Valor = 0;
    QString CnpjOperadoraCartao;
    QString Bandeira;
    QString NumeroAutorizacao;
    QString Estorno;
    QString Nsu;
    QString Rede;
    QString Data;
    QString Finalizacao;
    QString Cartaodebitooucredito;
    QString Codigopagamento;
    QString Temtef;
    QString Integradora;
    QString Cnpj;
    QString Tefmauto;

    // Held by value, so each row carries its own copy of the related object.
    TNfceTipoPagamentoVO NfceTipoPagamentoVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
