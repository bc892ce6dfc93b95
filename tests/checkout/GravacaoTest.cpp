/*
 * Tests of the sale-writing layer used directly, without the sale screen. The fixture builds a
 * detail for product 13 and writes it through VendaGravacao, then reads the item count and the
 * stock back from the local tables. The checks cover item, ICMS and stock written or undone
 * together, work going on after a reconnect, and product lookup with a present, dangling or
 * unknown unit or code.
 */
#include "checkout/VendaComum.h" // first: see there

#include "AmbienteTeste.h"
#include "checkout/VendaGravacao.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <gtest/gtest.h>

// Product 13 (GTIN 7899912340013) of the demo store, 120 in stock.
namespace {

class Gravacao : public TesteComDemo {
protected:
    double Estoque() const {
        return ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 13")
            .toDouble();
    }
    int Itens() const { return ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_DETALHE").toInt(); }

    // Two units of product 13 for header 1, total 13, CST 000; only the name changes between uses.
    TNfeDetalheVO Item(const QString& nome) const {
        TNfeDetalheVO item;
        item.IdProduto = 13;
        item.IdNfeCabecalho = 1;
        item.NumeroItem = 1;
        item.Gtin = "7899912340013";
        item.NomeProduto = nome;
        item.QuantidadeComercial = 2;
        item.ValorTotal = 13;
        item.NfeDetalheImpostoIcmsVO.CstIcms = "000";
        return item;
    }

    // Built from the connection module's connection, which ContinuaDepoisDeReconectar replaces in
    // the middle of the test.
    VendaGravacao gravacao{FDataModuleConexao().Conexao()};
};

TEST_F(Gravacao, ItemIcmsEEstoqueJuntosOuNada) {
    const double estoque = Estoque();
    const int itens = Itens();
    TNfeDetalheVO recusado = Item("RECUSADO");
    // The too-wide CST makes the ICMS write fail after the item would be written.
    recusado.NfeDetalheImpostoIcmsVO.CstIcms = QString(101, '0'); // wider than its column
    EXPECT_THROW(gravacao.GravaItem(recusado, 1, "P"), ErroBanco);
    // Neither item nor stock changes after the failure, so all three writes are undone together.
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Estoque(), estoque);

    TNfeDetalheVO item = Item("PÃO DE QUEIJO");
    gravacao.GravaItem(item, 1, "P");
    EXPECT_EQ(Itens(), itens + 1);
    EXPECT_EQ(Estoque(), estoque - 2);
    // A name with non-ASCII letters is stored as typed.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NOME_PRODUTO FROM NFE_DETALHE WHERE ID = ?", {item.Id})
                  .toString(),
              "PÃO DE QUEIJO");
    EXPECT_EQ(ambiente
                  .Valor(ambiente.Local(), "SELECT ID FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?",
                         {item.Id})
                  .toInt(),
              item.NfeDetalheImpostoIcmsVO.Id);

    // Removing the item gives back both the row and the two units of stock.
    gravacao.ExcluiItem(item, 1, "P");
    EXPECT_EQ(Itens(), itens);
    EXPECT_EQ(Estoque(), estoque);
}

TEST_F(Gravacao, ContinuaDepoisDeReconectar) {
    ASSERT_TRUE(gravacao.Produto("7899912340013", 2));
    TNfeDetalheVO antes = Item("ANTES");
    gravacao.GravaItem(antes, 1, "");
    // Reconnecting replaces the connection the writer was built with.
    FDataModuleConexao().Conectar("Firebird");
    // The lookup by internal code after the reconnect still finds product 13 by its id.
    auto produto = gravacao.Produto("13", 4);
    ASSERT_TRUE(produto);
    EXPECT_EQ(produto->Gtin, "7899912340013");
    TNfeDetalheVO depois = Item("DEPOIS");
    gravacao.GravaItem(depois, 1, "");
    // The new id is higher than the first, so ids keep growing across the reconnect.
    EXPECT_GT(depois.Id, antes.Id);
}

TEST_F(Gravacao, ProdutoComESemUnidade) {
    FiscalProduto fiscal;
    auto produto = gravacao.Produto("7899912340013", 2, &fiscal);
    ASSERT_TRUE(produto);
    EXPECT_EQ(produto->Id, 13);
    EXPECT_FALSE(produto->UnidadeProdutoVO.Sigla.isEmpty());
    EXPECT_EQ(produto->UnidadeProdutoVO.Id, produto->IdUnidadeProduto);

    // The product now points at a unit that does not exist.
    ambiente.Executa(ambiente.Local(), "UPDATE PRODUTO SET ID_UNIDADE_PRODUTO = 999 WHERE ID = 13");
    produto = gravacao.Produto("7899912340013", 2);
    ASSERT_TRUE(produto);
    EXPECT_EQ(produto->Id, 13);
    // The product is still returned, with an empty unit rather than a failure.
    EXPECT_EQ(produto->UnidadeProdutoVO.Id, 0);
    EXPECT_TRUE(produto->UnidadeProdutoVO.Sigla.isEmpty());

    EXPECT_FALSE(gravacao.Produto("0000000000000", 2));
    // Codes that match no product give an empty result.
    EXPECT_FALSE(gravacao.Produto("treze", 4));
}

} // namespace
