/*
 * Declares one NFE_DETALHE item row together with the rows attached to it. It embeds by value a
 * TProdutoVO, one vehicle VO, one fuel VO, and one VO for each tax group: ICMS, IPI, II, PIS,
 * COFINS and ISSQN. Exports, import declarations, medicines and weapons are held in ListaVO lists.
 * Every child VO here except TProdutoVO carries an IdNfeDetalhe mapped to ID_NFE_DETALHE, which
 * names the item the child belongs to. Each include is needed because the members are held by
 * value or typed into a list.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TNfeDeclaracaoImportacaoVO.h"
#include "persistence/vo/TNfeDetEspecificoArmamentoVO.h"
#include "persistence/vo/TNfeDetEspecificoCombustivelVO.h"
#include "persistence/vo/TNfeDetEspecificoMedicamentoVO.h"
#include "persistence/vo/TNfeDetEspecificoVeiculoVO.h"
#include "persistence/vo/TNfeDetalheImpostoCofinsVO.h"
#include "persistence/vo/TNfeDetalheImpostoIcmsVO.h"
#include "persistence/vo/TNfeDetalheImpostoIiVO.h"
#include "persistence/vo/TNfeDetalheImpostoIpiVO.h"
#include "persistence/vo/TNfeDetalheImpostoIssqnVO.h"
#include "persistence/vo/TNfeDetalheImpostoPisVO.h"
#include "persistence/vo/TNfeExportacaoVO.h"
#include "persistence/vo/TProdutoVO.h"

// A row of NFE_DETALHE.
class TNfeDetalheVO : public TVO {
public:
    int Id = 0;
    // IdProduto sits beside the embedded ProdutoVO below, so the id and the object are kept as
    // separate members.
    int IdProduto = 0;
    int IdNfeCabecalho = 0;
    // The item's position within its invoice, as an int starting at 0.
    int NumeroItem = 0;
    QString CodigoProduto;
    QString Gtin;
    QString NomeProduto;
    QString Ncm;
    QString Nve;
    int ExTipi = 0;
    int Cfop = 0;
    QString UnidadeComercial;
    // The commercial and taxable unit, quantity and unit value are two parallel sets of fields.
    double QuantidadeComercial = 0;
    double ValorUnitarioComercial = 0;
    double ValorBrutoProduto = 0;
    QString GtinUnidadeTributavel;
    QString UnidadeTributavel;
    double QuantidadeTributavel = 0;
    double ValorUnitarioTributavel = 0;
    double ValorFrete = 0;
    double ValorSeguro = 0;
    double ValorDesconto = 0;
    double ValorOutrasDespesas = 0;
    // An int flag. Its values are not interpreted in this class.
    int EntraTotal = 0;
    double ValorSubtotal = 0;
    double ValorTotal = 0;
    QString NumeroPedidoCompra;
    int ItemPedidoCompra = 0;
    QString InformacoesAdicionais;
    QString NumeroFci;
    QString NumeroRecopi;
    // These amounts are stored as given. This class does not sum them.
    double ValorTotalTributos = 0;
    double PercentualDevolvido = 0;
    double ValorIpiDevolvido = 0;
    // Persiste, Cadastrado, Cest and Origem are all text.
    QString Persiste;
    QString Cadastrado;
    QString Cest;
    QString Origem;

    // Held by value, so every item contains a TProdutoVO object that is default-constructed until
    // it is assigned.
    TProdutoVO ProdutoVO;
    // One object per group, held by value. Each group exists with Id 0 and zeroed amounts even
    // when it does not apply to the item.
    TNfeDetEspecificoVeiculoVO NfeDetEspecificoVeiculoVO;
    TNfeDetEspecificoCombustivelVO NfeDetEspecificoCombustivelVO;
    TNfeDetalheImpostoIcmsVO NfeDetalheImpostoIcmsVO;
    TNfeDetalheImpostoIpiVO NfeDetalheImpostoIpiVO;
    TNfeDetalheImpostoIiVO NfeDetalheImpostoIiVO;
    TNfeDetalheImpostoPisVO NfeDetalheImpostoPisVO;
    TNfeDetalheImpostoCofinsVO NfeDetalheImpostoCofinsVO;
    TNfeDetalheImpostoIssqnVO NfeDetalheImpostoIssqnVO;
    // Groups an item may repeat are held as lists instead.
    ListaVO<TNfeExportacaoVO> ListaNfeExportacaoVO;
    ListaVO<TNfeDeclaracaoImportacaoVO> ListaNfeDeclaracaoImportacaoVO;
    ListaVO<TNfeDetEspecificoMedicamentoVO> ListaNfeDetEspecificoMedicamentoVO;
    ListaVO<TNfeDetEspecificoArmamentoVO> ListaNfeDetEspecificoArmamentoVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
