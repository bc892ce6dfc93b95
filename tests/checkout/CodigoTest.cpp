/*
 * Tests of the code line on the sale screen: quantity prefixes, rejected lines, price rounding and
 * total cutting, tax and stock writing, product search, weight and total scale labels, products
 * copied from the back office, and the description colour for tax warnings and promotions. Each
 * test types lines through Digita and reads the in-memory sale, the item grid and the local
 * tables. The Promocao fixture sets back-office promotion data for product 19, and Vende returns
 * the grid row the last line added.
 */
#include "CaixaTeste.h"

#include "checkout/dialogos/TFImportaProduto.h"
#include "etiqueta/Gtin.h"

#include <QColor>
#include <QSqlQuery>

// Product 101: PIZZA GRANDE 2 SABORES, unit UN (not fractioned), 69,90.
// Product 123: COMIDA POR QUILO, unit KG, scale code 123, 69,90.

using Codigo = CaixaTeste;

// Each case lists the typed line, the expected quantity and the expected item total.
TEST_F(Codigo, PrefixoDeQuantidadeVendeOProdutoComAQuantidade) {
    const struct {
        const char* linha;
        double quantidade;
        double total;
    } casos[] = {
        {"3*101", 3, 209.70},    {"2**101", 2, 139.80}, {"1,23456*123", 1.2345, 86.29},
        {"0.5*123", 0.5, 34.95}, {"101", 1, 69.90},     {" 2 * 101 ", 2, 139.80},
    };
    double soma = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        Digita(caso.linha);
        const TNfeDetalheVO& item = Venda().ListaNfeDetalheVO[Venda().ListaNfeDetalheVO.size() - 1];
        EXPECT_DOUBLE_EQ(item.QuantidadeComercial, caso.quantidade);
        EXPECT_DOUBLE_EQ(item.ValorTotal, caso.total);
        soma += caso.total;
        // After each accepted line the code line is cleared and the quantity field goes back to
        // its default.
        EXPECT_EQ(caixa->editCodigo, "");
        EXPECT_EQ(caixa->EditQuantidade, "1,00");
    }
    // All six lines are sold, so six detail rows are stored and the item counter label reads 6.
    EXPECT_EQ(ContaItensGravados(), 6);
    EXPECT_NEAR(caixa->TotaisVenda.SomaItens, soma, 1e-9);
    EXPECT_EQ(caixa->editSubTotal, FormatFloat("0.00", soma));
    EXPECT_EQ(caixa->LblItens, "6");
    // The grid row keeps the four-decimal quantity of the third case.
    EXPECT_EQ(caixa->cdsProd.Item(2).QTDE, 1.2345);
}

TEST_F(Codigo, LinhasRecusadasNaoMexemNaVenda) {
    // One accepted item first, so each refusal can be checked against unchanged totals.
    Digita("101");
    const double total = caixa->TotaisVenda.SomaItens;
    const struct {
        const char* linha;
        const char* mensagem;
    } casos[] = {
        {"3*", "Quantidade inválida."},
        {"*101", "Quantidade inválida."},
        {"0*101", "Quantidade inválida."},
        {"-1*101", "Quantidade inválida."},
        {"1,2,3*101", "Quantidade inválida."},
        {"1e9*101", "Quantidade inválida."},
        {"a*101", "Quantidade inválida."},
        {"123X", "Código não encontrado."},
        {"12 34", "Código não encontrado."},
        {"12345678901234567890", "Código não encontrado."},
        {"123456789012345678901234", "Código não encontrado."},
        {"12🍕", "Código não encontrado."},
        {"Ő101", "Código não encontrado."},
        {"101�", "Código não encontrado."},
        {"0,5*101", "Produto não pode ser vendido com quantidade fracionada."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        Digita(caso.linha);
        EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(caixa->cdsProd.rowCount(), 1);
        EXPECT_DOUBLE_EQ(caixa->TotaisVenda.SomaItens, total);
        EXPECT_EQ(caixa->TotaisVenda.ContadorItens, 1);
    }
    // Refused lines store nothing and open no screen.
    EXPECT_EQ(ContaItensGravados(), 1);
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());
    Digita("101");
    // The next accepted item is number 2, so refused lines use up no item number.
    EXPECT_EQ(Venda().ListaNfeDetalheVO[1].NumeroItem, 2);
}

TEST_F(Codigo, ProdutoSemPrecoERecusadoAntesDeQualquerCoisa) {
    Preco("123", 0);
    // A scale model is configured, yet the zero price is refused first.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO_BALANCA SET MODELO = 1");
    Digita("123");
    EXPECT_EQ(UltimaMensagem(), "Produto não pode ser vendido com valor zerado ou negativo!");
    EXPECT_EQ(ContaItensGravados(), 0);
    EXPECT_EQ(caixa->TotaisVenda.ContadorItens, 0);
}

TEST_F(Codigo, PrecoArredondadoPeloFormatoETotalCortado) {
    const struct {
        const char* gtin;
        double preco;
        const char* linha;
        double unitario;
        double total;
    } casos[] = {
        {"101", 2.995, "101", 3.00, 3.00},
        {"101", 3.33, "3*101", 3.33, 9.99},
        {"123", 10.00, "0,333*123", 10.00, 3.33},
        {"123", 0.29, "100*123", 0.29, 29.00},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha);
        Preco(caso.gtin, caso.preco);
        Digita(caso.linha);
        const TNfeDetalheVO& item = Venda().ListaNfeDetalheVO[Venda().ListaNfeDetalheVO.size() - 1];
        EXPECT_DOUBLE_EQ(item.ValorUnitarioComercial, caso.unitario);
        EXPECT_DOUBLE_EQ(item.ValorTotal, caso.total);
        // The stored total must match the in-memory one.
        EXPECT_DOUBLE_EQ(
            ambiente.Valor(ambiente.Local(), "SELECT VALOR_TOTAL FROM NFE_DETALHE WHERE ID = ?", {item.Id})
                .toDouble(),
            caso.total);
    }
}

TEST_F(Codigo, ItemGravadoComIcmsEBaixaDeEstoque) {
    ambiente.Executa(ambiente.Local(),
                     "UPDATE PRODUTO SET CST = '000', PICMS = 18 WHERE GTIN = '7899912340013'");
    // Two units of product 13 sold with CST 000 and 18% ICMS.
    Digita("2*7899912340013");
    const TNfeDetalheVO& item = Venda().ListaNfeDetalheVO[0];
    // Stock of product 13 drops from 120 to 118.
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 13").toDouble(),
        118);
    EXPECT_EQ(ambiente
                  .Valor(ambiente.Local(),
                         "SELECT CST_ICMS FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?", {item.Id})
                  .toString(),
              "000");
    EXPECT_DOUBLE_EQ(item.NfeDetalheImpostoIcmsVO.BaseCalculoIcms, 13.00);
    // An 18% rate on a 13,00 base gives 2,34.
    EXPECT_DOUBLE_EQ(item.NfeDetalheImpostoIcmsVO.ValorIcms, 2.34);
    EXPECT_EQ(item.Cfop, 5102);
    EXPECT_EQ(item.UnidadeComercial, "UN");
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.BaseIcms, 13.00);
    EXPECT_EQ(Venda().ValorIcms, Currency(2.34));
}

TEST_F(Codigo, DescricaoAbreAPesquisaECodigoComLetrasNao) {
    // The search screen receives the typed text and the test answers with a chosen GTIN.
    Responde<TFImportaProduto>([](TFImportaProduto& pesquisa) {
        EXPECT_EQ(pesquisa.EditLocaliza(), "ARROZ");
        pesquisa.GTIN = "201";
        return int(Tela::mrOk);
    });
    Digita("ARROZ");
    ASSERT_EQ(caixa->cdsProd.rowCount(), 1);
    // The chosen product is sold at once.
    EXPECT_EQ(caixa->cdsProd.Item(0).CODIGO, "201");

    Responde<TFImportaProduto>([](TFImportaProduto&) { return int(Tela::mrCancel); });
    Digita("FEIJAO");
    // A cancelled search gives the not-found message and sells nothing.
    EXPECT_EQ(UltimaMensagem(), "Código não encontrado.");
    // Both lines with letters opened the search, two screens in all.
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), 2);
    EXPECT_EQ(caixa->cdsProd.rowCount(), 1);
}

TEST_F(Codigo, LinhaEmBrancoAbreAPesquisa) {
    Responde<TFImportaProduto>([](TFImportaProduto& pesquisa) {
        pesquisa.GTIN = "101";
        return int(Tela::mrOk);
    });
    // A line of blanks opens the search as well.
    Digita("   ");
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{"TFImportaProduto"});
    // Here the chosen GTIN is only put back on the code line, not sold.
    EXPECT_EQ(caixa->editCodigo, "101");
    EXPECT_EQ(caixa->cdsProd.rowCount(), 0);
}

QString Etiqueta(const QString& corpo) {
    // Appends the GTIN check digit, so the label passes the check-digit test.
    return corpo + QString::number(DigitoVerificadorGtin(corpo));
}

TEST_F(Codigo, EtiquetaDePesoDecodificadaPelaCodificacao) {
    // The configured pattern tells how the label's digits split into product code and weight.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET CODIFICACAO = '2CCCCCCPPPPPD'");
    Digita(Etiqueta("200012302504"));
    ASSERT_EQ(caixa->cdsProd.rowCount(), 1);
    const TNfeDetalheVO& item = Venda().ListaNfeDetalheVO[0];
    EXPECT_EQ(item.Gtin, "123");
    EXPECT_DOUBLE_EQ(item.QuantidadeComercial, 2.504);
    // 2,504 × 69,90 = 175,0296, cut to 175,02.
    EXPECT_DOUBLE_EQ(item.ValorTotal, 175.02);

    // One digit more no longer fits the pattern and the code is not found.
    Digita(Etiqueta("200012302504") + "1");
    EXPECT_EQ(UltimaMensagem(), "Código não encontrado.");
    EXPECT_EQ(caixa->cdsProd.rowCount(), 1);
}

TEST_F(Codigo, EtiquetaDeTotalDaAQuantidadePeloPreco) {
    // With this pattern the label carries a total instead of a weight.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET CODIFICACAO = '2CCCCCCTTTTTD'");
    Preco("123", 10.00);
    Digita(Etiqueta("200012300750"));
    ASSERT_EQ(caixa->cdsProd.rowCount(), 1);
    EXPECT_DOUBLE_EQ(Venda().ListaNfeDetalheVO[0].QuantidadeComercial, 0.75);
    // A 7,50 total at a 10,00 price gives 0,75 of a kilo.
    EXPECT_DOUBLE_EQ(Venda().ListaNfeDetalheVO[0].ValorTotal, 7.50);
}

TEST_F(Codigo, ProdutoSoNaRetaguardaECopiadoParaAVenda) {
    // Product 701 exists only in the back office; its price, unit, tax code and CST are set there.
    ambiente.Executa(ambiente.Balcao(),
                     "UPDATE TBPRODUTO SET VENDA = 1.50, UNIDADE = 'KG', TECF = '03', CST = '0001' "
                     "WHERE CODIGO = '701'");
    // Selling it copies it into the local product table.
    Digita("701");
    ASSERT_EQ(caixa->cdsProd.rowCount(), 1);
    EXPECT_DOUBLE_EQ(Venda().ListaNfeDetalheVO[0].ValorTotal, 1.50);
    QSqlQuery q(ambiente.Local());
    q.exec(
        "SELECT ID, ID_UNIDADE_PRODUTO, PICMS, CST, CODIGO_BALANCA, IAT, IPPT, ID_SUB_GRUPO, DESCRICAO_PDV "
        "FROM PRODUTO WHERE GTIN = '701'");
    ASSERT_TRUE(q.next());
    // The copied row gets the next local id, and the checks read the fields converted from the
    // back-office row.
    EXPECT_EQ(q.value("ID").toInt(), 34);
    EXPECT_EQ(q.value("ID_UNIDADE_PRODUTO").toInt(), 1);
    EXPECT_EQ(q.value("PICMS").toDouble(), 18);
    EXPECT_EQ(q.value("CST").toString(), "000");
    EXPECT_EQ(q.value("CODIGO_BALANCA").toInt(), 701);
    EXPECT_EQ(q.value("IAT").toString(), "A");
    EXPECT_EQ(q.value("ID_SUB_GRUPO").toInt(), 2);
    EXPECT_EQ(q.value("DESCRICAO_PDV").toString(), "PAO DE HAMBURGUER");
}

TEST_F(Codigo, AvisoDeCestEmVermelhoEPromocaoEmAzul) {
    // CST 060 with no CEST marks the product's description with a warning.
    ambiente.Executa(ambiente.Local(), "UPDATE PRODUTO SET CST = '060', CEST = NULL WHERE GTIN = '101'");
    Digita("101");
    const TItemLista& linha = caixa->cdsProd.Item(0);
    EXPECT_EQ(linha.DESCRICAO, "PIZZA GRANDE 2 SABORES (*** Erro de CEST, Cest Atual=)***");
    // The warning turns the description red.
    EXPECT_EQ(TItensVenda::CorDescricao(linha), QColor(Qt::red));

    Digita("102");
    // Product 102 is not on promotion and keeps the default black.
    EXPECT_EQ(caixa->cdsProd.Item(1).PROMO, "N");
    EXPECT_EQ(TItensVenda::CorDescricao(caixa->cdsProd.Item(1)), QColor(Qt::black));
    // The grid shows the quantity with three decimals.
    EXPECT_EQ(caixa->cdsProd.data(caixa->cdsProd.index(1, TItensVenda::QTDE)).toString(), "1,000");
}

class Promocao : public CaixaTeste {
protected:
    // Product 19 (7899912340068): 24,90, or 19,90 from 3 units.
    void Define(const char* prazo, const char* inicio, const char* fim) {
        // Sets normal price, promotional price, minimum quantity and dated-promotion flag; a null
        // date string becomes NULL in the back office.
        ambiente.Executa(ambiente.Balcao(),
                         "UPDATE TBPRODUTO SET VENDA = 24.90, PROMOCAO = 19.90, ACIMA = '3', PRAZO = ?, "
                         "APARTIR = ?, ATE = ? WHERE CODIGO = '7899912340068'",
                         {prazo, inicio ? QVariant(QDate::fromString(inicio, Qt::ISODate)) : QVariant(),
                          fim ? QVariant(QDate::fromString(fim, Qt::ISODate)) : QVariant()});
    }
    const TItemLista& Vende(const char* linha) {
        Digita(linha);
        // Returns the row the line just added, the last one in the grid.
        return caixa->cdsProd.Item(caixa->cdsProd.rowCount() - 1);
    }
};

TEST_F(Promocao, PrecoPromocionalAPartirDaQuantidadeMinima) {
    Define("N", nullptr, nullptr);
    // Below the minimum quantity the normal price applies.
    EXPECT_DOUBLE_EQ(Vende("2*7899912340068").VALOR, 24.90);
    EXPECT_EQ(caixa->cdsProd.Item(0).PROMO, "N");
    EXPECT_DOUBLE_EQ(Vende("3*7899912340068").VALOR, 19.90);
    EXPECT_EQ(caixa->cdsProd.Item(1).PROMO, "S");
    // Promotional rows are drawn in this blue.
    EXPECT_EQ(TItensVenda::CorDescricao(caixa->cdsProd.Item(1)), QColor(0, 128, 192));
}

TEST_F(Promocao, ComPrazoSoDentroDasDatas) {
    // the clock stands at 2026-03-05
    Define("S", "2026-03-06", "2026-03-31");
    // A window that starts the day after the test clock's date gives the normal price.
    EXPECT_DOUBLE_EQ(Vende("3*7899912340068").VALOR, 24.90);
    Define("S", "2026-03-01", "2026-03-05");
    // A window that ends on the clock's own date still gives the promotion, so the end date
    // counts.
    EXPECT_DOUBLE_EQ(Vende("3*7899912340068").VALOR, 19.90);
}

TEST_F(Promocao, SemLinhaNaRetaguardaValeOPrecoLocal) {
    ambiente.Executa(ambiente.Balcao(), "DELETE FROM TBPRODUTO WHERE CODIGO = '7899912340068'");
    // With no back-office row the local price stands, even for three units.
    EXPECT_DOUBLE_EQ(Vende("3*7899912340068").VALOR, 24.90);
}
