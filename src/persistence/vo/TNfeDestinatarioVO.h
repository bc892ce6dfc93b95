/*
 * A plain record for one NFE_DESTINATARIO row. Numeric members start at 0, text members start
 * empty, and Mapa() supplies the column binding.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_DESTINATARIO.
class TNfeDestinatarioVO : public TVO {
public:
    int Id = 0;
    int IdNfeCabecalho = 0;
    // Text, so a CPF or a CNPJ fits in the same member.
    QString CpfCnpj;
    QString EstrangeiroIdentificacao;
    QString Nome;
    QString Logradouro;
    // Numero, Cep and Telefone are QString, so their characters are kept exactly as given.
    QString Numero;
    QString Complemento;
    QString Bairro;
    // Both the municipality and the country are stored as an int code next to a text name.
    int CodigoMunicipio = 0;
    QString NomeMunicipio;
    QString Uf;
    QString Cep;
    int CodigoPais = 0;
    QString NomePais;
    QString Telefone;
    int IndicadorIe = 0;
    QString InscricaoEstadual;
    QString InscricaoMunicipal;
    int Suframa = 0;
    QString Email;
    QString Persiste;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
