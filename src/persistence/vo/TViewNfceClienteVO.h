/*
 * Record over CLIENTE, with three QDateTime fields and MunicipioIbge held as an int.
 */
#pragma once

#include "persistence/TVO.h"

// A row of CLIENTE.
class TViewNfceClienteVO : public TVO {
public:
    int Id = 0;
    QString Nome;
    // Mapped to the column CPF_CNPJ, not CPF.
    QString Cpf;
    QString Email;
    QString Rg;
    QString OrgaoRg;
    QDateTime DataEmissaoRg;
    QString Sexo;
    QDateTime DataCadastro;
    int IdSituacaoForCli = 0;
    QDateTime Desde;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Cep;
    int MunicipioIbge = 0;
    QString Uf;
    // Mapped to the column FONE1.
    QString Fone;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
