/*
 * Declares the company row: text, date, integer and double fields with zero, empty or null
 * defaults, plus GetMapa forwarding to the static Mapa.
 */
#pragma once

#include "persistence/TVO.h"

// A row of EMPRESA.
class TEmpresaVO : public TVO {
public:
    int Id = 0;
    // Bound to the ID_EMPRESA column in Mapa, not to an ID_MATRIZ one.
    int IdMatriz = 0;
    int IdContador = 0;
    QString RazaoSocial;
    QString NomeFantasia;
    QString Cnpj;
    QString InscricaoEstadual;
    QString InscricaoEstadualSt;
    QString InscricaoMunicipal;
    QString InscricaoJuntaComercial;
    // Default QDateTime values stay null until they are set or loaded.
    QDateTime DataInscJuntaComercial;
    QString Tipo;
    QDateTime DataCadastro;
    QDateTime DataInicioAtividades;
    QString Suframa;
    QString Email;
    QString ImagemLogotipo;
    QString Crt;
    QString TipoRegime;
    double AliquotaPis = 0;
    QString Contato;
    double AliquotaCofins = 0;
    int CodigoIbgeCidade = 0;
    int CodigoIbgeUf = 0;
    int CodigoTerceiros = 0;
    int CodigoGps = 0;
    double AliquotaSat = 0;
    QString Cei;
    QString CodigoCnaePrincipal;
    QString TipoControleEstoque;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
