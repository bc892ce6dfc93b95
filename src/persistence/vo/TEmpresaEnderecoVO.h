/*
 * Declares the company address row: plain fields with zero or empty defaults, and GetMapa
 * forwarding to the shared static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of EMPRESA_ENDERECO.
class TEmpresaEnderecoVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Cep;
    int MunicipioIbge = 0;
    QString Uf;
    // Principal, Entrega, Cobranca and Correspondencia are held as text, not bool.
    QString Principal;
    QString Entrega;
    QString Cobranca;
    QString Correspondencia;
    QString Fone;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
