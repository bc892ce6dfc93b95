/*
 * Declares the DAV detail row with zero or empty defaults; GetMapa forwards to the static Mapa, so
 * a TVO reference finds this table.
 */
#pragma once

#include "persistence/TVO.h"

// A row of DAV_DETALHE.
class TDavDetalheVO : public TVO {
public:
    int Id = 0;
    int IdProduto = 0;
    int IdDavCabecalho = 0;
    QString NumeroDav;
    QDateTime DataEmissao;
    int Item = 0;
    double Quantidade = 0;
    double ValorUnitario = 0;
    double ValorTotal = 0;
    QString Cancelado;
    QString MesclaProduto;
    QString GtinProduto;
    QString NomeProduto;
    QString UnidadeProduto;
    QString TotalizadorParcial;
    QString HashRegistro;
    // Mapped with Transiente rather than Coluna, unlike the fields above.
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
