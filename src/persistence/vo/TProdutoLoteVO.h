/*
 * Record linked through IdProduto, with four date-times and a Quantidade held as a double.
 */
#pragma once

#include "persistence/TVO.h"

// A row of PRODUTO_LOTE.
class TProdutoLoteVO : public TVO {
public:
    int Id = 0;
    int IdProduto = 0;
    QString Codigo;
    QDateTime DataCadastro;
    QDateTime DataCompra;
    QDateTime DataFabricacao;
    QDateTime DataValidade;
    // A double, so fractional quantities fit.
    double Quantidade = 0;
    double PrecoMaximoConsumidor = 0;
    QString Observacao;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
