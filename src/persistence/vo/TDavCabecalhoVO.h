/*
 * Declares the DAV header row: scalar fields with zero or empty defaults, DataEmissao as a null
 * QDateTime, the owned list of detail rows, and GetMapa forwarding to Mapa.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TDavDetalheVO.h"

// A row of DAV_CABECALHO.
class TDavCabecalhoVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    int IdPessoa = 0;
    QString NumeroDav;
    QString NumeroEcf;
    int Ccf = 0;
    int Coo = 0;
    QString NomeDestinatario;
    QString CpfCnpjDestinatario;
    QDateTime DataEmissao;
    QString HoraEmissao;
    QString Situacao;
    double TaxaAcrescimo = 0;
    double Acrescimo = 0;
    double TaxaDesconto = 0;
    double Desconto = 0;
    double Subtotal = 0;
    double Valor = 0;
    QString Impresso;
    QString HashRegistro;

    // Declared in Mapa as the many side, keyed on the detail column ID_DAV_CABECALHO.
    ListaVO<TDavDetalheVO> ListaDavDetalheVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
