/*
 * Holds one NFE_CANA row, linked to its header by IdNfeCabecalho, with its DeducoesSafra and
 * FornecimentoDiario child rows in two lists.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfeCanaDeducoesSafraVO.h"
#include "persistence/vo/TNfeCanaFornecimentoDiarioVO.h"

// A row of NFE_CANA.
class TNfeCanaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString Safra;
    QString MesAnoReferencia;

    ListaVO<TNfeCanaDeducoesSafraVO> ListaNfeCanaDeducoesSafraVO;
    ListaVO<TNfeCanaFornecimentoDiarioVO> ListaNfeCanaFornecimentoDiarioVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
