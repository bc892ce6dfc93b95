/*
 * Tests that load back-office pre-sales into the sale screen and rebuild stored sales on it. The
 * Carga fixture writes pre-sale headers and items into the back-office database; CarregaDAV or
 * RecuperaVendaGravada then turns them into a local sale. The checks cover totals, net discount or
 * surcharge, how those are shared among items per document model, customer labels and the sale
 * numbering filled in when a sale is closed.
 */
#include "CaixaTeste.h"

#include "payment/TFEfetuaPagamento.h"

#include <QSqlQuery>

// Pre-sales loaded from the back office, stored sales rebuilt on the screen.
class Carga : public CaixaTeste {
protected:
    // Writes a pre-sale header with payment form 17 and customer 2; documento becomes the
    // recipient's CPF/CNPJ and is empty by default.
    void PreVenda(int id, const char* situacao, double desconto, double acrescimo,
                  const QString& documento = {}) {
        ambiente.Executa(
            ambiente.Balcao(),
            "INSERT INTO PRE_VENDA_CABECALHO (ID, SITUACAO, DESCONTO, ACRESCIMO, FPGTO, ID_PESSOA, "
            "NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO) VALUES (?, ?, ?, ?, 17, 2, 'MARIANA', ?)",
            {id, situacao, desconto, acrescimo, documento});
    }
    void ItemPreVenda(int preVenda, int produto, const QString& gtin, double quantidade, double unitario) {
        ambiente.Executa(ambiente.Balcao(),
                         "INSERT INTO PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, GTIN_PRODUTO, "
                         "QUANTIDADE, VALOR_UNITARIO) VALUES (?, ?, ?, ?, ?)",
                         {preVenda, produto, gtin, quantidade, unitario});
    }
};

TEST_F(Carga, PreVendaComDescontoEAcrescimo) {
    // Discount 5,00 and surcharge 2,00 should net to a 3,00 discount on the header.
    PreVenda(50, "P", 5.00, 2.00);
    ItemPreVenda(50, 1, "101", 2, 69.90);
    ItemPreVenda(50, 9, "201", 1, 24.90);
    caixa->CarregaDAV("50");
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    ASSERT_EQ(caixa->cdsProd.rowCount(), 2);
    EXPECT_EQ(Venda().Npv, "50");
    EXPECT_EQ(caixa->FormaPagamentoDAV, 17);
    // Item 101 is 2 × 69,90 = 139,80, plus 24,90 for item 201, so the items sum to 164,70 and the
    // total to 161,70.
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.SomaItens, 139.80 + 24.90);
    EXPECT_EQ(caixa->EditDesconto, "3,00");
    EXPECT_EQ(Venda().ValorTotal, Currency(139.80 + 24.90 - 3.00));
    EXPECT_EQ(caixa->TotaisVenda.BaseIcms, 0);
    // Loading a pre-sale stores its items locally at once, one detail row per item.
    EXPECT_EQ(ContaItensGravados(), 2);
    // the checkout issues CF-e: the items carry no share of the discount or surcharge
    EXPECT_EQ(Venda().ListaNfeDetalheVO[0].ValorDesconto, 0);
    EXPECT_EQ(Venda().ListaNfeDetalheVO[1].ValorOutrasDespesas, 0);
    EXPECT_EQ(caixa->LabelCliente, "Consumidor Final");
}

TEST_F(Carga, ParcelasDoAcrescimoNaNFCe) {
    // Switching the application to NFC-e makes the sale use model 65, whose items do carry their
    // share of discount and surcharge.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET APLICACAO = 'NFCE'");
    PreVenda(60, "P", 1.00, 3.00, "52998224725");
    ItemPreVenda(60, 1, "101", 1, 10.00);
    ItemPreVenda(60, 2, "102", 1, 10.00);
    ItemPreVenda(60, 3, "103", 1, 10.00);
    caixa->CarregaDAV("60");
    // Three items at 10,00 each, with a 1,00 discount and a 3,00 surcharge on the header.
    ASSERT_EQ(Venda().ListaNfeDetalheVO.size(), 3);
    EXPECT_EQ(Venda().CodigoModelo, "65");
    EXPECT_DOUBLE_EQ(Venda().ListaNfeDetalheVO[0].ValorDesconto, 1.00);
    EXPECT_DOUBLE_EQ(Venda().ListaNfeDetalheVO[0].ValorOutrasDespesas, 0);
    // 3,00 spread over three equal items leaves 1,00 on the last one; EXPECT_NEAR absorbs
    // floating-point residue from the split.
    EXPECT_NEAR(Venda().ListaNfeDetalheVO[2].ValorOutrasDespesas, 1.00, 1e-9);
    // With a document on the pre-sale, the label shows the name and the document instead of the
    // default consumer text.
    EXPECT_EQ(caixa->LabelCliente, "MARIANA - 52998224725");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT CNPJ FROM NFE_CABECALHO WHERE ID = ?", {Venda().Id})
                  .toString(),
              "52998224725");
}

TEST_F(Carga, DuasPreVendasSomamSeusDescontos) {
    PreVenda(70, "P", 1.00, 0);
    PreVenda(71, "P", 2.00, 0);
    ItemPreVenda(70, 1, "101", 1, 10.00);
    ItemPreVenda(71, 2, "102", 1, 10.00);
    ItemPreVenda(71, 3, "103", 1, 10.00);
    // Several pre-sales are passed in one string separated by '|'.
    caixa->CarregaDAV("71|70");
    EXPECT_EQ(caixa->cdsProd.rowCount(), 3);
    // Discounts of both pre-sales add up: 1,00 + 2,00 = 3,00.
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.Desconto, 3.00);
    EXPECT_EQ(Venda().Npv, "71");
    // The sale keeps the first listed pre-sale's number, yet its first item is pre-sale 70's, so
    // item order does not follow the order in the list.
    EXPECT_EQ(Venda().ListaNfeDetalheVO[0].Gtin, "101");
}

TEST_F(Carga, PreVendaInexistenteOuJaEfetivada) {
    // Situation 'E' marks the pre-sale as already used, so even an existing id must be refused.
    PreVenda(80, "E", 0, 0);
    ItemPreVenda(80, 1, "101", 1, 10.00);
    // An already-used id, an unknown id, non-numeric text, an empty string and text mixing a
    // number with words all get the same refusal.
    for (const char* numeros : {"80", "999", "abc", "", "1 OR 1=1"}) {
        SCOPED_TRACE(numeros);
        caixa->CarregaDAV(numeros);
        EXPECT_EQ(UltimaMensagem(), "Pré-Venda Inexistente ou Já Efetivada");
    }
    // No refused load may start a sale or leave a header behind.
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_CABECALHO").toInt(), 0);
}

TEST_F(Carga, RecuperacaoSemDescontoERecusadaComItens) {
    Digita("2*101");
    Digita("201");
    caixa->AplicaDescontoOuAcrescimo(int(OperacaoDescontoAcrescimo::DescontoDinheiro), 5);
    // Recovering a stored sale is refused while one is in progress.
    caixa->RecuperarVenda();
    EXPECT_EQ(UltimaMensagem(), "Não é permitido acessar esta função com uma venda em andamento");

    const int id = Venda().Id;
    // Forcing the status back to open and redrawing the idle screen stands in for a restart with
    // the sale still stored.
    GetSessao().StatusCaixa = scAberto;
    caixa->TelaPadrao();
    ASSERT_TRUE(caixa->RecuperaVendaGravada(id));
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(caixa->labelMensagens, "Venda recuperada em andamento..");
    ASSERT_EQ(caixa->cdsProd.rowCount(), 2);
    EXPECT_EQ(caixa->cdsProd.Item(1).SEQ, "002");
    // The recovered total is the plain sum, 139,80 + 24,90; the 5,00 discount applied before is
    // not restored.
    EXPECT_EQ(Venda().ValorTotal, Currency(139.80 + 24.90));
    EXPECT_EQ(caixa->EditDesconto, "0,00");
    EXPECT_EQ(caixa->TotaisVenda.ContadorItens, 2);
    // The recovered sale's stored number goes back into the number field.
    EXPECT_EQ(caixa->edtNumeroNota, Venda().Numero);
}

TEST_F(Carga, VendaGravadaSemChaveECompletadaAoEncerrar) {
    Digita("101");
    // 69,90 minus a 9,90 discount leaves the 60,00 checked at the end.
    caixa->AplicaDescontoOuAcrescimo(int(OperacaoDescontoAcrescimo::DescontoDinheiro), 9.90);
    const int id = Venda().Id;
    // The stored header and the in-memory sale both lose their numeric code, as a sale saved
    // without a key would have.
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET CODIGO_NUMERICO = NULL WHERE ID = ?", {id});
    Venda().CodigoNumerico.clear();
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_NUMERO SET NUMERO = 41");

    // The payment screen is cancelled, so only the completion done when closing starts is
    // exercised.
    Responde<TFEfetuaPagamento>([](TFEfetuaPagamento&) { return int(Tela::mrCancel); });
    caixa->IniciaEncerramentoVenda();
    QSqlQuery q(ambiente.Local());
    q.prepare("SELECT CODIGO_NUMERICO, NUMERO, AMBIENTE, CHAVE_ACESSO, ID_VENDEDOR FROM NFE_CABECALHO WHERE "
              "ID = ?");
    q.addBindValue(id);
    ASSERT_TRUE(q.exec() && q.next());
    // Completion takes the counter's number: 41 as an 8-digit numeric code and as a 9-digit
    // document number.
    EXPECT_EQ(q.value(0).toString(), "00000041");
    EXPECT_EQ(q.value(1).toString(), "000000041");
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toString(), "352603087232180001866510000000411"
                                     "00000041");
    EXPECT_EQ(q.value(4).toInt(), 2);
    // With payment cancelled the sale stays in progress, with its item and discount intact.
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(caixa->cdsProd.rowCount(), 1);
    EXPECT_EQ(caixa->EditDesconto, "9,90");
    EXPECT_EQ(Venda().ValorTotal, Currency(60.00));
    EXPECT_EQ(Venda().CodigoNumerico, "00000041");
}

// A number another sale of the series holds (an issued document's, which the device numbers)
// is neither drawn for a new sale nor taken by the completion step; the number shown is the one
// stored.
TEST_F(Carga, NumeroDeOutraVendaDaSerieNaoEhReusado) {
    // The issued headers must use the counter's own series to count as numbers of the same series.
    const QString serie = ambiente.Valor(ambiente.Local(), "SELECT SERIE FROM NFE_NUMERO").toString();
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_NUMERO SET NUMERO = 41");
    // The inserted headers hold 42 and 43, status 3 and a CFE number equal to the same value.
    for (const char* numero : {"000000042", "000000043"})
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFE_CABECALHO (NUMERO, SERIE, STATUS_NOTA, CFE) VALUES (?, ?, 3, ?)",
                         {numero, serie, QString(numero).toInt()});
    Digita("101");
    const int id = Venda().Id;
    const auto Numero = [&] {
        return ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_CABECALHO WHERE ID = ?", {id})
            .toString();
    };
    // With the counter at 41 and 42 and 43 held, the new sale gets 44.
    EXPECT_EQ(Numero(), "000000044");
    EXPECT_EQ(caixa->edtNumeroNota, "000000044");

    // A sale stored without a key, with the counter's current number (42) an issued sale's.
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET CODIGO_NUMERICO = NULL WHERE ID = ?", {id});
    Venda().CodigoNumerico.clear();
    // The sale's own number is moved to 45, so 44 is free while the counter, reset to 42, points
    // at numbers that are taken.
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET NUMERO = '000000045' WHERE ID = ?", {id});
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_NUMERO SET NUMERO = 42");
    Responde<TFEfetuaPagamento>([](TFEfetuaPagamento&) { return int(Tela::mrCancel); });
    caixa->IniciaEncerramentoVenda();
    // Completion skips 42 and 43 and takes 44, not the 45 left on the header.
    EXPECT_EQ(Numero(), "000000044");
    EXPECT_EQ(caixa->edtNumeroNota, "000000044");
    // Exactly one header holds 44, so no number is shared within the series.
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_CABECALHO WHERE NUMERO = '000000044'")
            .toInt(),
        1);
}
