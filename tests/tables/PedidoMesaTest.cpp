/*
 * Exercises the table-order screens against the demo database. SetUp fixes the system parameters
 * and requires a waiter, and Lanca drives TFrmAdicionaItem the way an operator would: code, then
 * quantity and price, then add. Each test then checks the rows written to TBCOMANDA_DETALHE or
 * PRE_VENDA_CABECALHO and the messages recorded by ambiente.interacao. Modal screens opened along
 * the way are scripted through the ambiente.interacao.telas map, keyed by class name. Most cases
 * use a table number of their own, so their counts and ORDER BY ID queries see only their own
 * rows.
 */
#include "AmbienteTeste.h"
#include "Util/Biblioteca.h"
#include "config/ConsultaSql.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"
#include "tables/OperacoesMesa.h"
#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmMesas.h"
#include "tables/TFrmOpcoes.h"
#include "tables/TFrmTouch.h"

#include <QSqlQuery>

namespace {

// The demo restaurant: products, pizza flavours, waiters; tables 3 and 7 open.
class PedidoMesa : public TesteComDemo {
protected:
    // Runs before every test in this fixture. PIZZAMAIOR "SIM" makes half-and-half pizzas take the
    // higher flavour price, and CONSUMACAO 10 is the percentage fee charged when a table is
    // closed.
    void SetUp() override {
        TParametrosSistema& p = ParametrosSistema();
        p.PERGPDV = "NAO";
        p.PIZZAMAIOR = "SIM";
        p.CONSUMACAO = Currency(10.0);
        p.CANCOBRIGATORIO = true;
        p.COMANDA = false;
        p.ITEM = false;
        // Stored in the database rather than in the in-memory parameters; this is what makes an
        // item without a waiter fail with "É obrigatório a informação do Garçom".
        ambiente.Executa(b(), "UPDATE TBPARAMETROS SET PREENCGARCOM='SIM'");
    }
    // Every query and update in these tests goes through this same connection.
    QSqlDatabase b() const { return ambiente.Balcao(); }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return ambiente.Valor(b(), sql, v); }
    // Types the code, then the quantity and price texts, and presses the add button.
    bool Lanca(TFrmAdicionaItem& tela, const QString& codigo, const QString& quantidade = {},
               const QString& preco = {}) {
        // The code may carry a "quantity*code" prefix, as in "3*201". A rejected code stops here,
        // so the quantity and price texts are never touched.
        tela.editCodigo = codigo;
        if (!tela.EntraCodigo())
            return false;
        // An empty argument leaves whatever the screen already holds, so the default quantity of
        // the previous reset is used.
        if (!quantidade.isEmpty())
            tela.EditQuantidade = quantidade;
        if (!preco.isEmpty())
            tela.EditValor = preco;
        // Runs the quantity-exit step first, as leaving the field would, so the typed quantity is
        // processed before AdicionaItem writes the line.
        tela.SaiQuantidade();
        return tela.AdicionaItem();
    }
};

// The caption pads the table number with a leading space, and the cursor starts in the code field.
TEST_F(PedidoMesa, LancaItensComQuantidadeGarcomESabores) {
    TFrmAdicionaItem tela(20);
    tela.FormShow();
    EXPECT_EQ(tela.Caption, " Adicionar Item - Mesa 20");
    EXPECT_EQ(tela.Foco(), "editCodigo");

    // no waiter chosen while the setting requires one
    EXPECT_FALSE(Lanca(tela, "201"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "É obrigatório a informação do Garçom");

    // With a waiter chosen, "3*201" writes one line of quantity 3 whose TOTAL is 3 × VALOR.
    tela.IdGarcom = 3;
    ASSERT_TRUE(Lanca(tela, "3*201"));
    QSqlQuery q = ExecutaSql(b(), "SELECT QTDE, VALOR, TOTAL, ID_VENDEDOR, STATUS, SEL, CANCELADO, CODGRUPO, "
                                  "TIPO_COMANDA, PRODUTO FROM TBCOMANDA_DETALHE WHERE MESA=20");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value("QTDE").toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.value("TOTAL").toDouble(), 3 * q.value("VALOR").toDouble());
    EXPECT_EQ(q.value("ID_VENDEDOR").toInt(), 3);
    // The three flags are concatenated to check them together: STATUS "A", SEL "S", CANCELADO "N".
    EXPECT_EQ(q.value("STATUS").toString() + q.value("SEL").toString() + q.value("CANCELADO").toString(),
              "ASN");
    EXPECT_EQ(q.value("CODGRUPO").toInt(), 2);
    EXPECT_EQ(q.value("PRODUTO").toString(), "X-BURGUER");
    EXPECT_EQ(tela.Linhas.rowCount(), 1);
    EXPECT_EQ(tela.EditQuantidade, "1,000"); // entry reset for the next item

    // a two-flavour pizza: the text of both halves and the higher price
    ambiente.interacao.telas["TFrmSabores"] = [](QObject& t) {
        auto& s = static_cast<TFrmSabores&>(t);
        for (int i = 0; i < s.Sabores.size(); ++i)
            if (s.Sabores[i].descricao == "CALABRESA" || s.Sabores[i].descricao == "PORTUGUESA")
                s.Alterna(i);
        s.Novo();
        return s.ModalResult();
    };
    ASSERT_TRUE(Lanca(tela, "101"));
    EXPECT_EQ(Valor("SELECT PRODUTO FROM TBCOMANDA_DETALHE WHERE MESA=20 ORDER BY ID DESC").toString(),
              "PIZZA GRANDE 2 SABORES (Meia CALABRESA / Meia PORTUGUESA)");
    // 69.90 is the higher of the two flavour prices, chosen because SetUp set PIZZAMAIOR to "SIM".
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TBCOMANDA_DETALHE WHERE MESA=20 ORDER BY ID DESC").toDouble(),
                     69.90);
    EXPECT_EQ(tela.labelConsumo.left(18), "Consumo da Mesa:  ");
}

// Each bad entry must be refused without writing a line. The cases are an unknown code, a
// non-numeric quantity, a price with the letter O in place of a zero, a zero quantity, a
// non-numeric prefix before "*", and a waiter id with no record.
TEST_F(PedidoMesa, EntradaRuimNaoGravaNada) {
    TFrmAdicionaItem tela(21);
    tela.FormShow();
    tela.IdGarcom = 3;
    EXPECT_FALSE(Lanca(tela, "99999999"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Este Código não Existe");
    // After an unknown code the code field is cleared for the next attempt.
    EXPECT_TRUE(tela.editCodigo.isEmpty());
    EXPECT_FALSE(Lanca(tela, "201", "dois"));
    EXPECT_FALSE(Lanca(tela, "201", "1", "1O,00"));
    EXPECT_FALSE(Lanca(tela, "201", "0"));
    EXPECT_FALSE(Lanca(tela, "abc*201"));
    tela.IdGarcom = 999; // a waiter deleted since the list was read
    EXPECT_FALSE(Lanca(tela, "201", "1"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "O garçom escolhido não está mais cadastrado: escolha outro garçom.");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=21").toInt(), 0);

    // too many flavours cancels the item
    tela.IdGarcom = 3;
    // Marks the first three flavours, one more than the limit of 2, so the flavour screen refuses
    // and no item is added.
    ambiente.interacao.telas["TFrmSabores"] = [](QObject& t) {
        auto& s = static_cast<TFrmSabores&>(t);
        for (int i = 0; i < 3; ++i)
            s.Alterna(i);
        s.Novo();
        return s.ModalResult();
    };
    EXPECT_FALSE(Lanca(tela, "101"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "É permitido apenas 2 sabores, ajuste para poder continuar");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=21").toInt(), 0);
}

// Table 3 starts with open lines. FechaMesa closes it as another station would, while this screen
// still holds its lines.
TEST_F(PedidoMesa, MesaFechadaEmOutraEstacaoNaoReabreNemFechaDuasVezes) {
    TFrmAdicionaItem tela(3);
    tela.FormShow();
    tela.IdGarcom = 3;
    ASSERT_GT(tela.Linhas.rowCount(), 0);
    OperacoesMesa::FechaMesa(b(), 3, {}, Currency(10.0), QDate(2026, 12, 15), "20:00:00");

    // Adding to a table closed elsewhere is refused, and the table is not reopened: no line with
    // STATUS "A" remains.
    EXPECT_FALSE(Lanca(tela, "201"));
    EXPECT_TRUE(
        ambiente.interacao.UltimaMensagem().startsWith("A Mesa 3 foi fechada ou cancelada em outra estação"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=3 AND STATUS='A'").toInt(), 0);

    // A second screen is given a stale line so that FecharMesa has something to close. No new
    // pre-sale is created, PreVenda stays 0, and only the one header written by FechaMesa exists.
    TFrmAdicionaItem outra(3);
    outra.FormShow();
    outra.Linhas.Adiciona({{"ID", 1}}); // the screen still shows the old lines
    outra.FecharMesa();
    EXPECT_EQ(outra.PreVenda, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO WHERE MESA='3'").toInt(), 1);
}

// Opening table 7 from the map shows the add-item screen, which the script closes with F5.
TEST_F(PedidoMesa, FecharMesaCobraTaxaSemResumoEEntregaAPreVendaAoMapa) {
    TFrmMesas mapa;
    mapa.Constroi(1024, 768);
    ambiente.interacao.telas["TFrmAdicionaItem"] = [](QObject& t) {
        auto& tela = static_cast<TFrmAdicionaItem&>(t);
        tela.TeclaPressionada(Qt::Key_F5, {});
        return tela.ModalResult();
    };
    bool sinal = false;
    // The map announces finished pre-sales through this signal; sinal shows whether it fired.
    QObject::connect(&mapa, &TFrmMesas::PreVendasProntas, [&] { sinal = true; });
    // 39,60 + 29,90 = 69,50, and the 10% of CONSUMACAO adds 6,95, giving the 76,45 stored as
    // SUBTOTAL and shown on the map.
    mapa.AbreMesa(7); // 39,60 + 29,90, TAXA never stored: 10% fee
    EXPECT_TRUE(sinal);
    ASSERT_EQ(mapa.PreVendas, QList<int>{2});
    EXPECT_EQ(mapa.labelMensagens, "Pedido N° 0000000002 Salvo com Sucesso... Valor R$ 76,45");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Mesa encerrada com sucesso");
    EXPECT_EQ(mapa.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUBTOTAL FROM PRE_VENDA_CABECALHO WHERE ID=2").toDouble(), 76.45);
    // After closing, the table's tile is drawn as free.
    EXPECT_EQ(mapa.Procura(7)->figura, TFrmMesas::Figura::Livre);
}

// CK176 grants the cancel right. The queued answer confirms the prompt, and the queued text is the
// reason, which CANCOBRIGATORIO makes mandatory.
TEST_F(PedidoMesa, CancelarMesaPedeMotivoEDeixaRegistro) {
    PermissoesUsuario().CK176 = "SIM";
    GetSessao().LoginOperador = "caixa";
    TFrmAdicionaItem tela(7);
    tela.FormShow();
    ambiente.interacao.respostas = {true};
    ambiente.interacao.textos = {QString("cliente desistiu")};
    tela.CancelarMesa();
    EXPECT_TRUE(tela.MesaLiberada);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Mesa Cancelada com Sucesso...");
    // Both lines of table 7 are closed and cancelled. The reason is stored in upper case and the
    // login is kept as typed.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=7 AND STATUS='F' AND CANCELADO='S' "
                    "AND CANCMOTIVO='CLIENTE DESISTIU' AND CANCUSUARIO='caixa'")
                  .toInt(),
              2);
}

} // namespace

namespace {

// The extra is priced per unit of the line: 2,50 × quantity 2 = 5,00 each time it is chosen.
// Choosing it twice puts 10,00 in ACRESCIMO, and removing one brings it back to 5,00.
TEST_F(PedidoMesa, AdicionalCobraPrecoVezesQuantidadeNoAcrescimoDaLinha) {
    TFrmAdicionaItem tela(22);
    tela.FormShow();
    tela.IdGarcom = 4;
    ASSERT_TRUE(Lanca(tela, "2*201"));
    tela.CarregaAdicionais(0);
    int ovo = -1;
    for (int i = 0; i < tela.AdicionaisOferecidos.size(); ++i)
        if (tela.AdicionaisOferecidos[i].codigo == "602")
            ovo = i;
    ASSERT_GE(ovo, 0); // 2,50
    tela.EscolheAdicional(ovo);
    tela.EscolheAdicional(ovo);
    ASSERT_EQ(tela.AdicionaisDoItem.size(), 2);
    EXPECT_DOUBLE_EQ(tela.AdicionaisDoItem[0].valor, 5.00);
    EXPECT_EQ(tela.AdicionaisDoItem[0].tipo, "+");
    EXPECT_DOUBLE_EQ(Valor("SELECT ACRESCIMO FROM TBCOMANDA_DETALHE WHERE MESA=22").toDouble(), 10.00);
    tela.ExcluiAdicional(0);
    EXPECT_DOUBLE_EQ(Valor("SELECT ACRESCIMO FROM TBCOMANDA_DETALHE WHERE MESA=22").toDouble(), 5.00);
    // The table total is the line's 2 × VALOR plus the 5,00 of extras still attached.
    EXPECT_DOUBLE_EQ(tela.Consumo,
                     2 * Valor("SELECT VALOR FROM TBCOMANDA_DETALHE WHERE MESA=22").toDouble() + 5.00);
}

// Half-and-half pizza as two linked lines: the first half is changed and the second
// added together, at the higher price with PIZZAMAIOR, each at half a unit.
TEST_F(PedidoMesa, MeiaPizzaEmDuasLinhasLigadas) {
    // valorA and valorB are the expected VALOR of the first and second half for each PIZZAMAIOR
    // setting.
    struct Caso {
        QString pizzaMaior;
        double valorA, valorB;
    };
    // With "SIM" both halves take the higher 69,90. With "NAO" each half keeps its own price.
    for (const Caso& c : {Caso{"SIM", 69.90, 69.90}, Caso{"NAO", 62.90, 69.90}}) {
        SCOPED_TRACE(c.pizzaMaior.toStdString());
        ParametrosSistema().PIZZAMAIOR = c.pizzaMaior;
        // Each case uses its own table so that ORDER BY ID sees only this case's two lines.
        const int mesa = c.pizzaMaior == "SIM" ? 30 : 31;
        TFrmAdicionaItem tela(mesa);
        tela.FormShow();
        tela.IdGarcom = 3;
        ASSERT_TRUE(Lanca(tela, "104"));       // calabresa 62,90
        ASSERT_TRUE(tela.MeiaPizza(0, "106")); // portuguesa 69,90
        QSqlQuery q = ExecutaSql(b(),
                                 "SELECT ID, QTDE, VALOR, TOTAL, MEIAPIZZA, IDPIZZA FROM TBCOMANDA_DETALHE "
                                 "WHERE MESA=? ORDER BY ID",
                                 {mesa});
        ASSERT_TRUE(q.next());
        const int idA = q.value(0).toInt();
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.valorA);
        // Half a unit at the line price, truncated to 2 decimals: 69,90 / 2 = 34,95 and 62,90 / 2
        // = 31,45.
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), TruncaDecimais(2, c.valorA / 2));
        EXPECT_EQ(q.value(4).toString(), "SIM");
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.valorB);
        // Only the first half carries MEIAPIZZA "SIM". The second half points back to it through
        // IDPIZZA, and the screen's pending-half id returns to 0.
        EXPECT_EQ(q.value(4).toString(), "NAO");
        EXPECT_EQ(q.value(5).toInt(), idA);
        EXPECT_EQ(tela.IdMeiaPizza, 0);
    }
    // a second half for a line another station already closed writes nothing
    TFrmAdicionaItem tela(32);
    tela.FormShow();
    tela.IdGarcom = 3;
    ASSERT_TRUE(Lanca(tela, "104"));
    ASSERT_TRUE(Lanca(tela, "105"));
    // Marks the calabresa line as closed behind the screen's back, as another station would.
    ambiente.Executa(b(),
                     "UPDATE TBCOMANDA_DETALHE SET STATUS='F' WHERE MESA=32 AND PRODUTO='PIZZA CALABRESA'");
    // The second half is refused: no third line is written and the first line stays unmarked.
    EXPECT_FALSE(tela.MeiaPizza(0, "106"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=32").toInt(), 2);
    EXPECT_EQ(Valor("SELECT MEIAPIZZA FROM TBCOMANDA_DETALHE WHERE MESA=32 AND PRODUTO='PIZZA CALABRESA'")
                  .toString(),
              "NAO");
}

// ACIMA is the quantity from which the promotional price applies, and PRAZO "S" limits it to the
// APARTIR–ATE window.
TEST_F(PedidoMesa, PrecoPromocionalPorQuantidadeEPrazo) {
    // the craft beer: 24,90, or 19,90 from 6 units on while the promotion holds
    ambiente.Executa(
        b(), "UPDATE TBPRODUTO SET ACIMA='6', PRAZO='S', APARTIR=?, ATE=? WHERE CODIGO='7899912340068'",
        {QDate(2026, 3, 1), QDate(2026, 3, 5)});
    struct Caso {
        double quantidade;
        QDate hoje;
        int lista;
        double preco;
    };
    // Below the threshold on the last day gives the full price. At the threshold on the first or
    // last day gives 19,90. The day after the end or before the start gives the full price. Price
    // list 2 gives the full price.
    const QList<Caso> casos{{5, {2026, 3, 5}, 1, 24.90},  {6, {2026, 3, 5}, 1, 19.90},
                            {6, {2026, 3, 1}, 1, 19.90},  {6, {2026, 3, 6}, 1, 24.90},
                            {6, {2026, 2, 28}, 1, 24.90}, {1, {2026, 3, 5}, 2, 24.90}};
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(OperacoesMesa::PrecoPromocional(b(), "7899912340068", c.quantidade, c.hoje, c.lista),
                         c.preco)
            << c.quantidade << " " << c.hoje.toString().toStdString();
    // An unknown product code gives a price of 0.
    EXPECT_EQ(OperacoesMesa::PrecoPromocional(b(), "NAOEXISTE", 1, QDate(2026, 3, 5)), 0);

    // on the screen: the price follows the quantity and the line keeps the promotion marker
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(20, 0)));
    TFrmAdicionaItem tela(33);
    tela.FormShow();
    tela.IdGarcom = 3;
    ASSERT_TRUE(Lanca(tela, "7899912340068", "2"));
    ASSERT_TRUE(Lanca(tela, "7899912340068", "6"));
    // Quantity 2 gets the full price with PROMO "N"; quantity 6 gets 19,90 with PROMO "S".
    QSqlQuery q = ExecutaSql(b(), "SELECT VALOR, PROMO FROM TBCOMANDA_DETALHE WHERE MESA=33 ORDER BY ID");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 24.90);
    EXPECT_EQ(q.value(1).toString(), "N");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 19.90);
    EXPECT_EQ(q.value(1).toString(), "S");
}

// Three items are split across comandas 12 and 15, with 12 used twice.
TEST_F(PedidoMesa, DetalhesDoItemEComandasDaMesa) {
    TFrmAdicionaItem tela(34);
    tela.FormShow();
    tela.IdGarcom = 3;
    tela.EditComanda = "12";
    ASSERT_TRUE(Lanca(tela, "201"));
    tela.EditComanda = "15";
    ASSERT_TRUE(Lanca(tela, "202", "2"));
    tela.EditComanda = "12";
    ASSERT_TRUE(Lanca(tela, "203"));

    // F8 on the current line, Escape hides without storing, "Adicionar" stores
    tela.LinhaAtual = 0;
    // F8 opens the details panel for LinhaAtual and moves focus to the memo.
    tela.TeclaPressionada(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(tela.PainelDetalhes);
    EXPECT_EQ(tela.Foco(), "MemoDetalhes");
    tela.MemoDetalhes = "SEM CEBOLA";
    // Escape hides the panel without closing the screen, which stays at mrNone, and without
    // storing the text typed so far.
    tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(tela.PainelDetalhes);
    EXPECT_EQ(tela.ModalResult(), TFrmAdicionaItem::mrNone);
    EXPECT_TRUE(Valor("SELECT DETALHEITEM FROM TBCOMANDA_DETALHE WHERE MESA=34 ORDER BY ID").isNull());
    tela.InserirDetalhes();
    tela.MemoDetalhes = "SEM CEBOLA, PAO BEM TOSTADO";
    // Stores the text both in DETALHEITEM and in the grid row, then hides the panel.
    ASSERT_TRUE(tela.AdicionarDetalhes());
    EXPECT_FALSE(tela.PainelDetalhes);
    EXPECT_EQ(Valor("SELECT DETALHEITEM FROM TBCOMANDA_DETALHE WHERE MESA=34 ORDER BY ID").toString(),
              "SEM CEBOLA, PAO BEM TOSTADO");
    EXPECT_EQ(tela.Linhas.Valor(0, "DETALHEITEM").toString(), "SEM CEBOLA, PAO BEM TOSTADO");

    tela.CarregaComandas();
    // The comanda numbers come back once each, in ascending order. The comanda lines start on 12,
    // which has two items.
    EXPECT_EQ(tela.Comandas, (QList<int>{12, 15}));
    EXPECT_EQ(tela.LinhasComanda.rowCount(), 2);
    EXPECT_EQ(tela.labelConsumoComanda, "Consumo da Comanda:  54,80");
    // Index 1 of Comandas is comanda 15, which has the single X-SALADA line of quantity 2.
    tela.EscolheComanda(1);
    EXPECT_EQ(tela.LinhasComanda.rowCount(), 1);
    EXPECT_EQ(tela.LinhasComanda.Valor(0, "PRODUTO").toString(), "X-SALADA");
    EXPECT_EQ(tela.labelConsumoComanda, "Consumo da Comanda:  53,80");
}

// The touch screen: groups without ENVIA "SIM", product tiles, the numeric pad, the
// "Meia Pizza" box, waiter 1.
TEST_F(PedidoMesa, TouchGruposTecladoEMeiaPizza) {
    // TFrmTouch takes the table number and shows it padded to two digits.
    ParametrosSistema().PIZZAMAIOR = "SIM";
    TFrmTouch tela(5);
    tela.FormShow();
    EXPECT_EQ(tela.Caption, "Mesa 05");
    QStringList grupos;
    for (const auto& g : tela.Grupos)
        grupos << g.descricao;
    // Groups whose ENVIA is not "SIM", such as ADICIONAIS and INSUMOS, get no button.
    EXPECT_FALSE(grupos.contains("ADICIONAIS"));
    EXPECT_FALSE(grupos.contains("INSUMOS"));
    EXPECT_TRUE(grupos.contains("PIZZAS"));
    tela.EscolheGrupo(int(grupos.indexOf("PIZZAS")));
    auto produto = [&](const QString& descricao) {
        for (int i = 0; i < tela.Produtos.size(); ++i)
            if (tela.Produtos[i].descricao == descricao)
                return i;
        return -1;
    };
    ASSERT_GE(produto("PIZZA CALABRESA"), 0);
    EXPECT_EQ(produto("PIZZA DE ATUM"), -1); // inactive

    // "C" clears the pad and "<" deletes the last character, so the trailing "0" goes and "2,5"
    // remains.
    for (const char* t : {"C", "2", ",", "5", "0", "<"})
        tela.TeclaNumerica(t);
    EXPECT_EQ(tela.EditQuantidade, "2,5");
    ASSERT_TRUE(tela.TocaProduto(produto("PIZZA CALABRESA")));
    // After a product is touched the pad resets to "1", and the line is written with waiter 1.
    EXPECT_EQ(tela.EditQuantidade, "1");
    EXPECT_DOUBLE_EQ(Valor("SELECT QTDE FROM TBCOMANDA_DETALHE WHERE MESA=5").toDouble(), 2.5);
    EXPECT_EQ(Valor("SELECT ID_VENDEDOR FROM TBCOMANDA_DETALHE WHERE MESA=5").toInt(), 1);

    // A quantity of zero is refused and the line count stays at 1.
    tela.TeclaNumerica("C");
    tela.TeclaNumerica("0");
    EXPECT_FALSE(tela.TocaProduto(produto("PIZZA CALABRESA")));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=5").toInt(), 1);

    // With the "Meia Pizza" box checked, the touched product becomes the second half of the
    // earlier calabresa line. The box is cleared after use.
    tela.ChkMeiaPizza = true;
    ASSERT_TRUE(tela.TocaProduto(produto("PIZZA PORTUGUESA")));
    EXPECT_FALSE(tela.ChkMeiaPizza);
    QSqlQuery q =
        ExecutaSql(b(), "SELECT QTDE, VALOR, MEIAPIZZA, IDPIZZA FROM TBCOMANDA_DETALHE WHERE MESA=5 ORDER "
                        "BY ID");
    // The first line is turned into a half of 0,5 at the higher 69,90, and the new line links to
    // it through IDPIZZA.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), "SIM");
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 69.90);
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(3).toInt(), 0);
}

} // namespace
