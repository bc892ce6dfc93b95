/*
 * Unit tests for the table operations on the station database from the shared test environment.
 * Each test inserts order lines with InsereLinha, calls one operation and checks the rows it left.
 * They cover the map of open tables, blocking, the pre-sale counter, closing into a pre-sale,
 * cancelling, transfers, joins, line deletion and reading a typed table number.
 */
#include "tables/OperacoesMesa.h"
#include "AmbienteTeste.h"
#include "LinhasMesa.h"
#include "config/ConsultaSql.h"

#include <QSqlQuery>

using namespace OperacoesMesa;

namespace {

class OperacoesMesaTeste : public TesteComBanco {
protected:
    QSqlDatabase b() const { return ambiente.Balcao(); }
    int Linha(const LinhaMesa& l) { return InsereLinha(b(), l); }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return ambiente.Valor(b(), sql, v); }
    int Abertas(int mesa) {
        return Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS='A'", {mesa}).toInt();
    }
};

TEST_F(OperacoesMesaTeste, MapaLeConsumoEBloqueioDasMesasAbertas) {
    Linha({.mesa = 1, .qtde = 2, .valor = 10, .acrescimo = 1.5});
    Linha({.mesa = 1, .valor = 5, .bloqueado = "SIM"});
    Linha({.mesa = 2, .valor = 7, .status = "F", .cancelado = "S"}); // cancelled: free
    Linha({.mesa = 3, .valor = 0});                                  // zero-valued but open
    Linha({.mesa = 4, .valor = 9, .status = "F"});                   // closed
    Linha({.mesa = 250, .valor = 3});                                // beyond any fixed range

    // Tables 2 and 4 drop out because their lines are not open. Table 3 stays although it is worth
    // 0, and 250 shows there is no upper bound.
    const auto mesas = LeMesasAbertas(b());
    EXPECT_EQ(mesas.keys(), (QList<int>{1, 3, 250}));
    // Table 1 is 2 × 10 + 1.5 of addition + 5 = 26.5, and its one line marked SIM is enough to
    // show the table as blocked.
    EXPECT_DOUBLE_EQ(mesas[1].valor, 26.5);
    EXPECT_TRUE(mesas[1].bloqueada);
    EXPECT_DOUBLE_EQ(mesas[3].valor, 0);
    EXPECT_FALSE(mesas[3].bloqueada);
    EXPECT_DOUBLE_EQ(ConsumoMesa(b(), 1), 26.5);
    // A table with no open lines, or with no lines at all, consumes 0 instead of failing.
    EXPECT_DOUBLE_EQ(ConsumoMesa(b(), 2), 0);
    EXPECT_DOUBLE_EQ(ConsumoMesa(b(), 99), 0);
}

TEST_F(OperacoesMesaTeste, BloqueioMudaSoAsLinhasAbertas) {
    Linha({.mesa = 5});
    Linha({.mesa = 5});
    const int fechada = Linha({.mesa = 5, .status = "F"});
    // Bloqueia returns the number of lines it changed: the two open ones. The closed line keeps
    // NAO.
    EXPECT_EQ(Bloqueia(b(), 5, true), 2);
    EXPECT_TRUE(LeMesasAbertas(b())[5].bloqueada);
    EXPECT_EQ(Valor("SELECT BLOQUEADO FROM TBCOMANDA_DETALHE WHERE ID=?", {fechada}).toString(), "NAO");
    EXPECT_EQ(Bloqueia(b(), 5, false), 2);
    EXPECT_FALSE(LeMesasAbertas(b())[5].bloqueada);
    EXPECT_EQ(Bloqueia(b(), 6, true), 0); // a table with no open lines stays as it is
}

TEST_F(OperacoesMesaTeste, PrimeiraPreVendaRecebeUmECriaALinhaDoContador) {
    // With no counter row, the first call creates it and returns 1. Later calls return the stored
    // NUMERO plus one and write it back, so 41 becomes 42.
    EXPECT_EQ(ProximoNumeroPreVenda(b()), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBNUMVENDA").toInt(), 1);
    EXPECT_EQ(ProximoNumeroPreVenda(b()), 2);
    ambiente.Executa(b(), "UPDATE TBNUMVENDA SET NUMERO=41");
    EXPECT_EQ(ProximoNumeroPreVenda(b()), 42);
    EXPECT_EQ(Valor("SELECT NUMERO FROM TBNUMVENDA").toInt(), 42);
}

TEST_F(OperacoesMesaTeste, ParametrosGuardadosNasLinhasDecidemTaxaECouvert) {
    struct Caso {
        QString taxa, taxaCouvert;
        bool cobraTaxa;
        double couvert;
    } casos[] = {
        {"", "", true, 0}, {"SIM", "SIM", true, 30}, {"NAO", "NAO", false, 0}, {"NAO", "SIM", false, 30}};
    // Each case gets its own table, 10 to 13, so the UPDATE by MESA touches only that case's line.
    int mesa = 10;
    for (const Caso& c : casos) {
        Linha({.mesa = mesa, .taxa = c.taxa});
        ambiente.Executa(b(),
                         "UPDATE TBCOMANDA_DETALHE SET DESC1=2.5, NUMCOUVERT=2, TAXACOUVERT=? WHERE MESA=?",
                         {c.taxaCouvert, mesa});
        const ParametrosFechamento p = ParametrosDasLinhas(b(), mesa, 15.0);
        EXPECT_EQ(p.cobraTaxa, c.cobraTaxa) << "TAXA=" << c.taxa.toStdString();
        EXPECT_DOUBLE_EQ(p.couvert, c.couvert) << "TAXACOUVERT=" << c.taxaCouvert.toStdString();
        EXPECT_DOUBLE_EQ(p.desconto, 2.5);
        ++mesa;
    }
}

TEST_F(OperacoesMesaTeste, FecharMesaGravaPreVendaEEncerraAsLinhas) {
    ambiente.Executa(b(), "INSERT INTO TBEMPRESA (ID, CNPJ) VALUES (1, '08723218000186')");
    ambiente.Executa(
        b(), "INSERT INTO TBPRODUTO (ID, CODIGO, CODLOJA, DESCRICAO) VALUES (7, '7891000', '55', 'X')");
    ambiente.Executa(b(), "INSERT INTO TBPRODUTO (ID, CODIGO, DESCRICAO) VALUES (8, '101', 'PIZZA')");
    ambiente.Executa(b(), "INSERT INTO TBCOMANDA (NPREVENDA) VALUES (12)");
    ambiente.Executa(b(), "INSERT INTO TBCOMANDA (NPREVENDA) VALUES (13)");
    Linha({.mesa = 12,
           .codigo = "101",
           .produto = "PIZZA GRANDE 2 SABORES (MEIA CALABRESA / MEIA PORTUGUESA)",
           .valor = 60,
           .acrescimo = 4});
    Linha({.mesa = 12,
           .codigo = "55",
           .produto = "REFRI",
           .qtde = 2,
           .valor = 6.5,
           .unidade = "LT",
           .icms = "FF"});
    Linha({.mesa = 12, .codigo = "999", .produto = "OUTRO", .valor = 10, .unidade = "XX", .icms = "17"});
    Linha({.mesa = 12, .valor = 99, .status = "F"});
    Linha({.mesa = 13, .valor = 5});

    // Only the three open lines of table 12 count; the closed line worth 99 and table 13 are left
    // out. The total is consumption + fee + couvert − discount = 87 + 8.4 + 20 − 3 = 112.4.
    const ResultadoFechamento r = FechaMesa(b(), 12, {.desconto = 3, .cobraTaxa = true, .couvert = 20},
                                            Currency(10.0), QDate(2026, 12, 15), "21:30:00");
    EXPECT_EQ(r.numero, 1);
    EXPECT_DOUBLE_EQ(r.consumo, 87); // 60+4 + 13 + 10
    EXPECT_DOUBLE_EQ(r.taxa, 8.4);   // (87−3) × 10%
    EXPECT_DOUBLE_EQ(r.total, 87 + 8.4 + 20 - 3);

    QSqlQuery cab = ExecutaSql(b(), "SELECT ID, SITUACAO, VALOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
                                    "CPF_CNPJ_DESTINATARIO, NOME_DESTINATARIO, MESA, DATA_PV, HORA_PV, FPGTO "
                                    "FROM PRE_VENDA_CABECALHO");
    ASSERT_TRUE(cab.next());
    EXPECT_EQ(cab.value("ID").toInt(), 1);
    EXPECT_EQ(cab.value("SITUACAO").toString(), "P");
    EXPECT_DOUBLE_EQ(cab.value("VALOR").toDouble(), 87);
    EXPECT_DOUBLE_EQ(cab.value("SUBTOTAL").toDouble(), 112.4);
    EXPECT_DOUBLE_EQ(cab.value("DESCONTO").toDouble(), 3);
    // The header's ACRESCIMO gathers the fee, the couvert and the line's own addition of 4: 8.4 +
    // 20 + 4 = 32.4.
    EXPECT_DOUBLE_EQ(cab.value("ACRESCIMO").toDouble(), 8.4 + 20 + 4);
    EXPECT_EQ(cab.value("CPF_CNPJ_DESTINATARIO").toString(), "08723218000186");
    EXPECT_EQ(cab.value("NOME_DESTINATARIO").toString(), "CONSUMIDOR FINAL");
    EXPECT_EQ(cab.value("MESA").toString(), "12");
    EXPECT_EQ(cab.value("DATA_PV").toDate(), QDate(2026, 12, 15));
    EXPECT_EQ(cab.value("HORA_PV").toString(), "21:30:00");
    EXPECT_FALSE(cab.next());

    QSqlQuery det =
        ExecutaSql(b(), "SELECT ITEM, ID_PRODUTO, QUANTIDADE, VALOR_TOTAL, NOME_PRODUTO, UNIDADE_PRODUTO, "
                        "ECF_ICMS_ST, GTIN_PRODUTO FROM PRE_VENDA_DETALHE WHERE ID_PRE_VENDA_CABECALHO=1 "
                        "ORDER BY ITEM");
    struct Esperado {
        int produto;
        double total;
        QString nome, unidade, icms;
    } esperados[] = {{8, 60, "PIZZA GRANDE 2 SABORES (MEIA CALAB", "2", "N"},
                     {7, 13, "REFRI", "8", "F"},
                     {0, 10, "OUTRO", "1", "17"}};
    int item = 0;
    for (const Esperado& e : esperados) {
        ASSERT_TRUE(det.next());
        EXPECT_EQ(det.value("ITEM").toInt(), ++item);
        EXPECT_EQ(det.value("ID_PRODUTO").toInt(), e.produto);
        EXPECT_DOUBLE_EQ(det.value("VALOR_TOTAL").toDouble(), e.total); // without additions
        EXPECT_EQ(det.value("NOME_PRODUTO").toString(), e.nome);
        EXPECT_EQ(det.value("UNIDADE_PRODUTO").toString(), e.unidade);
        EXPECT_EQ(det.value("ECF_ICMS_ST").toString(), e.icms);
    }
    EXPECT_FALSE(det.next());

    // Closing affects only table 12: its lines leave the open state and its TBCOMANDA row is
    // removed, while table 13 keeps both.
    EXPECT_EQ(Abertas(12), 0);
    EXPECT_EQ(Abertas(13), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA WHERE NPREVENDA=12").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA WHERE NPREVENDA=13").toInt(), 1);

    // The same table again: nothing left to close, nothing written, no number taken.
    EXPECT_THROW(FechaMesa(b(), 12, {}, Currency(10.0), QDate(2026, 12, 15), "21:31:00"), ErroMesa);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO").toInt(), 1);
    EXPECT_EQ(Valor("SELECT NUMERO FROM TBNUMVENDA").toInt(), 1);
}

TEST_F(OperacoesMesaTeste, FechamentoQueFalhaNaoDeixaNadaPelaMetade) {
    Linha({.mesa = 20, .valor = 10});
    // a pre-sale with the number the close will draw makes the header insert fail
    ambiente.Executa(b(), "INSERT INTO TBNUMVENDA (ID, NUMERO) VALUES (1, 4)");
    ambiente.Executa(b(), "INSERT INTO PRE_VENDA_CABECALHO (ID, SITUACAO) VALUES (5, 'X')");
    EXPECT_ANY_THROW(FechaMesa(b(), 20, {}, Currency(10.0), QDate(2026, 12, 15), "21:00:00"));
    // The line is still open and no detail row exists, so the failed close left nothing half
    // written. The one header is the seeded row.
    EXPECT_EQ(Abertas(20), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRE_VENDA_DETALHE").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO").toInt(), 1);
}

TEST_F(OperacoesMesaTeste, CancelarMesaEncerraAsLinhasComMotivoUmaVezSo) {
    Linha({.mesa = 8});
    Linha({.mesa = 8});
    Linha({.mesa = 9});
    ambiente.Executa(b(), "INSERT INTO TBCOMANDA (NPREVENDA) VALUES (8)");
    // Returns the two lines of table 8 it cancelled. The reason is stored in upper case, and the
    // TBCOMANDA row of table 8 is deleted.
    EXPECT_EQ(CancelaMesa(b(), 8, "gerente", "22:10:05", "cliente desistiu"), 2);
    QSqlQuery q = ExecutaSql(b(), "SELECT STATUS, CANCELADO, CANCUSUARIO, CANCHORARIO, CANCMOTIVO "
                                  "FROM TBCOMANDA_DETALHE WHERE MESA=8");
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        EXPECT_EQ(q.value(0).toString(), "F");
        EXPECT_EQ(q.value(1).toString(), "S");
        EXPECT_EQ(q.value(2).toString(), "gerente");
        EXPECT_EQ(q.value(3).toString(), "22:10:05");
        EXPECT_EQ(q.value(4).toString(), "CLIENTE DESISTIU");
    }
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA").toInt(), 0);
    EXPECT_EQ(Abertas(9), 1);
    // A second cancel of table 8 finds no open line and is refused.
    EXPECT_THROW(CancelaMesa(b(), 8, "gerente", "22:11:00", ""), ErroMesa);
}

TEST_F(OperacoesMesaTeste, TransferenciaRecusaDestinoInvalidoENaoMexeEmNada) {
    Linha({.mesa = 4});
    // Table 0, a negative number and the source table itself are each refused by both Transfere
    // and JuntaMesas.
    for (int destino : {0, -2, 4}) {
        EXPECT_THROW(Transfere(b(), 4, destino), ErroMesa) << destino;
        EXPECT_THROW(JuntaMesas(b(), {4}, destino), ErroMesa) << destino;
    }
    EXPECT_EQ(Abertas(4), 1);
    EXPECT_TRUE(Valor("SELECT ORIGEM_LANCAMENTO FROM TBCOMANDA_DETALHE WHERE MESA=4").toString().isEmpty());
}

TEST_F(OperacoesMesaTeste, TransferenciaMoveAMesaInteiraOuAsLinhasEscolhidas) {
    const int a = Linha({.mesa = 1});
    const int b1 = Linha({.mesa = 1});
    Linha({.mesa = 1});
    Linha({.mesa = 1, .status = "F"});

    EXPECT_EQ(Transfere(b(), 1, 2, {a, b1}), 2);
    EXPECT_EQ(Abertas(1), 1);
    EXPECT_EQ(Abertas(2), 2);
    // A moved line keeps its source table in COMANDA_ANTERIOR and is tagged TRANSFERENCIA, so the
    // concatenation reads 1TRANSFERENCIA.
    EXPECT_EQ(Valor("SELECT COMANDA_ANTERIOR || ORIGEM_LANCAMENTO FROM TBCOMANDA_DETALHE WHERE ID=?", {a})
                  .toString(),
              "1TRANSFERENCIA");

    // a chosen line that is no longer on the source (moved by another station) undoes the whole move
    const int c = Linha({.mesa = 1});
    EXPECT_THROW(Transfere(b(), 1, 3, {c, a}), ErroMesa);
    // Line c is still on table 1, together with the line not chosen earlier, and table 3 received
    // nothing.
    EXPECT_EQ(Abertas(1), 2);
    EXPECT_EQ(Abertas(3), 0);

    // Without a list, every open line of the source moves. The count is 2 because the closed line
    // is not included.
    EXPECT_EQ(Transfere(b(), 1, 3), 2);
    EXPECT_EQ(Abertas(1), 0);
    EXPECT_EQ(Abertas(3), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=1").toInt(),
              1);                                 // the closed line stays
    EXPECT_THROW(Transfere(b(), 1, 3), ErroMesa); // nothing left to move
}

TEST_F(OperacoesMesaTeste, JuntarLevaTodasAsMesasParaODestino) {
    Linha({.mesa = 1});
    Linha({.mesa = 2});
    Linha({.mesa = 2});
    Linha({.mesa = 3});
    // the first table of the list is also the destination, as in the map's mode
    EXPECT_EQ(JuntaMesas(b(), {3, 1, 2}, 3), 3);
    EXPECT_EQ(Abertas(3), 4);
    // Three lines came from tables 1 and 2. The line that was already on table 3 was not tagged.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE ORIGEM_LANCAMENTO='TRANSFERENCIA'").toInt(),
              3);
    // A list holding only the destination, or an empty list, has nothing to join and is refused.
    EXPECT_THROW(JuntaMesas(b(), {3}, 3), ErroMesa);
    EXPECT_THROW(JuntaMesas(b(), {}, 3), ErroMesa);
}

TEST_F(OperacoesMesaTeste, ExcluirAUnicaLinhaLiberaAMesa) {
    const int a = Linha({.mesa = 6});
    const int b1 = Linha({.mesa = 6});
    ambiente.Executa(b(), "INSERT INTO TBADICIONAIS (IDITEM, CODIGO, VALOR, TIPO) VALUES (?, '601', 4, 'I')",
                     {a});
    // Returns false while the table still has other lines; the row and its TBADICIONAIS rows are
    // deleted.
    EXPECT_FALSE(ExcluiLinha(b(), a, 6));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE ID=?", {a}).toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBADICIONAIS").toInt(), 0);
    // Removing the table's last line returns true and keeps that row, closed with STATUS F instead
    // of deleted. Asking again is refused.
    EXPECT_TRUE(ExcluiLinha(b(), b1, 6));
    EXPECT_EQ(Valor("SELECT STATUS FROM TBCOMANDA_DETALHE WHERE ID=?", {b1}).toString(), "F");
    EXPECT_THROW(ExcluiLinha(b(), b1, 6), ErroMesa);
}

TEST(NumeroMesa, TextoDigitadoViraMesaOuMensagemClara) {
    // Spaces are trimmed, and the dot in 1.000 is dropped, giving 1000. With 213 as the second
    // argument, 214 is refused. Empty, non-numeric, zero, negative and comma-decimal text all
    // raise ErroMesa.
    EXPECT_EQ(LeNumeroMesa(" 12 ", 213), 12);
    EXPECT_EQ(LeNumeroMesa("1.000"), 1000);
    for (const char* ruim : {"", "abc", "1a", "0", "-3", "3,5", "214"})
        EXPECT_THROW(LeNumeroMesa(ruim, 213), ErroMesa) << ruim;
}

} // namespace
