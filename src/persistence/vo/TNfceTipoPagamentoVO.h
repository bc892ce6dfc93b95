/*
 * Every field except Id is a QString, including flag-like fields and Parcelas. Callers compare or
 * convert text; there are no numbers or booleans to read directly.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFCE_TIPO_PAGAMENTO.
class TNfceTipoPagamentoVO : public TVO {
public:
    int Id = 0;
    QString Codigo;
    QString Descricao;
    QString PermiteTroco;
    QString GeraParcelas;
    QString Tef;
    QString Imprimevinculado;
    QString Tipogp;
    QString Parcelas;
    QString Autorizadora;
    QString Integradora;
    QString Cnpj;
    QString Tefmauto;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
