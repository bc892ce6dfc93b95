/*
 * One IPI tax row for an item. TNfeDetalheVO embeds a single instance by value.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DETALHE_IMPOSTO_IPI.
class TNfeDetalheImpostoIpiVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString EnquadramentoIpi;
    QString CnpjProdutor;
    QString CodigoSeloIpi;
    // The seal quantity is an int, while the seal code stays text.
    int QuantidadeSeloIpi = 0;
    QString EnquadramentoLegalIpi;
    QString CstIpi;
    double ValorBaseCalculoIpi = 0;
    double AliquotaIpi = 0;
    // The taxable-unit quantity and value sit beside the base and rate. This class computes
    // ValorIpi from neither pair.
    double QuantidadeUnidadeTributavel = 0;
    double ValorUnidadeTributavel = 0;
    double ValorIpi = 0;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
