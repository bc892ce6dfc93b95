/*
 * Address record tied to a parent row by IdNfeCabecalho, with CpfCnpj as a single text field.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_LOCAL_RETIRADA.
class TNfeLocalRetiradaVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString CpfCnpj;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    // Held as an int, so leading zeros in a code are not kept; the other address parts are
    // strings.
    int CodigoMunicipio = 0;
    QString NomeMunicipio;
    QString Uf;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
