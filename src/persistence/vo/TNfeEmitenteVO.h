/*
 * A plain record for one NFE_EMITENTE row. Its address layout matches the recipient VO and adds
 * Fantasia, InscricaoEstadualSt, Cnae and Crt.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_EMITENTE.
class TNfeEmitenteVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    QString CpfCnpj;
    QString Nome;
    QString Fantasia;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    int CodigoMunicipio = 0;
    QString NomeMunicipio;
    QString Uf;
    QString Cep;
    int CodigoPais = 0;
    QString NomePais;
    QString Telefone;
    QString InscricaoEstadual;
    // A second state registration kept next to InscricaoEstadual.
    QString InscricaoEstadualSt;
    QString InscricaoMunicipal;
    QString Cnae;
    QString Crt;
    QString Email;
    // The last member. No Persiste field follows it.
    int Suframa = 0;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
