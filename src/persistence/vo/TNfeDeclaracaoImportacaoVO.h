/*
 * Declares one NFE_DECLARACAO_IMPORTACAO row plus its list of TNfeImportacaoDetalheVO children.
 * That header is included because the list is typed by it.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfeImportacaoDetalheVO.h"

// A row of NFE_DECLARACAO_IMPORTACAO.
class TNfeDeclaracaoImportacaoVO : public TVO {
public:
    int Id = 0;
    int IdNfeDetalhe = 0;
    QString NumeroDocumento;
    QDateTime DataRegistro;
    QString LocalDesembaraco;
    QString UfDesembaraco;
    // Like DataRegistro, this stays an invalid QDateTime until it is set.
    QDateTime DataDesembaraco;
    QString CodigoExportador;
    int ViaTransporte = 0;
    double ValorAfrmm = 0;
    int FormaIntermediacao = 0;
    QString Cnpj;
    QString UfTerceiro;
    QString Persiste;

    // Registered through the Muitos entry in Mapa(), not as a column.
    ListaVO<TNfeImportacaoDetalheVO> ListaNfeImportacaoDetalheVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
