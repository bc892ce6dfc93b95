/*
 * Plain fields for one entry of TNfeCabecalhoVO's ListaNfeAcessoXmlVO, tied to its header by
 * IdNfeCabecalho.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_ACESSO_XML.
class TNfeAcessoXmlVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString Cnpj;
    QString Cpf;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
