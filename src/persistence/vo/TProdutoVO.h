/*
 * Wide record mixing text, doubles and QDateTime fields, with an embedded TUnidadeProdutoVO
 * alongside the IdUnidadeProduto key.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TUnidadeProdutoVO.h"

// A row of PRODUTO.
class TProdutoVO : public TVO {
public:
    int Id = 0;
    // Kept as text, so leading zeros survive.
    QString Gtin;
    QString Nome;
    double ValorVenda = 0;
    double QuantidadeEstoque = 0;
    int IdTributIcmsCustomCab = 0;
    // Stored next to the embedded UnidadeProdutoVO; nothing in this type keeps the two in step.
    int IdUnidadeProduto = 0;
    int IdAlmoxarifado = 0;
    int IdGrupoTributario = 0;
    int IdMarcaProduto = 0;
    int IdSubGrupo = 0;
    QString CodigoInterno;
    QString Ncm;
    QString Descricao;
    QString DescricaoPdv;
    double ValorCompra = 0;
    double PrecoVendaMinimo = 0;
    double PrecoSugerido = 0;
    double CustoMedioLiquido = 0;
    double PrecoLucroZero = 0;
    double PrecoLucroMinimo = 0;
    double PrecoLucroMaximo = 0;
    double Markup = 0;
    double QuantidadeEstoqueAnterior = 0;
    double EstoqueMinimo = 0;
    double EstoqueMaximo = 0;
    double EstoqueIdeal = 0;
    // Excluido and Inativo are text, not bool, so tests against them compare strings.
    QString Excluido;
    QString Inativo;
    // Numeric fields start at zero and the QDateTime fields start null, so an unset date can be
    // told apart from a real one.
    QDateTime DataCadastro;
    QString FotoProduto;
    QString ExTipi;
    QString CodigoLst;
    QString ClasseAbc;
    QString Iat;
    QString Ippt;
    QString TipoItemSped;
    double Peso = 0;
    double PorcentoComissao = 0;
    double PontoPedido = 0;
    double LoteEconomicoCompra = 0;
    double AliquotaIcmsPaf = 0;
    double AliquotaIssqnPaf = 0;
    QString TotalizadorParcial;
    int CodigoBalanca = 0;
    QDateTime DataAlteracao;
    QString Tipo;
    QString Cest;
    double Promocao = 0;
    QString Promo;
    QString Origem;
    // A separate text field from the embedded UnidadeProdutoVO; both exist side by side.
    QString Unidade;

    // Held by value, so each product carries its own copy of the unit row.
    TUnidadeProdutoVO UnidadeProdutoVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
