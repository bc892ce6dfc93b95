/*
 * Tests of the sale screen: the access key, the idle screen in each session state, sale numbering,
 * customer identification, discounts and surcharges, item removal and closing a sale. Tests go
 * through the screen's public methods and scripted answers for its modal screens, then check
 * labels, the in-memory sale and the local tables. The Descontos fixture starts every test with
 * one item of 100,00, so limits can be checked against a round total.
 */
#include "CaixaTeste.h"

#include "cash/TFIniciaMovimento.h"
#include "checkout/VendaChave.h"
#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "checkout/dialogos/TFIdentificaCliente.h"
#include "checkout/dialogos/TFImportaCliente.h"
#include "payment/TFEfetuaPagamento.h"

using VendaNaTela = CaixaTeste;

TEST(ChaveAcesso, DigitoModulo11) {
    // The check digit of a 43-digit key is computed by modulus 11.
    EXPECT_EQ(DigitoModulo11("5206043300991100250655012000000780026730161"), 5);
    const QString chave = ChaveAcessoVenda(35, QDate(2026, 3, 5), "8723218000186", "1", 7);
    // The key is the 43 built digits plus the check digit over them.
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.left(43), "3526030872321800018665001000000007100000067");
    EXPECT_EQ(chave.right(1), QString::number(DigitoModulo11(chave.left(43))));
}

TEST_F(VendaNaTela, TelaPadrao) {
    EXPECT_EQ(caixa->labelMensagens, "CAIXA ABERTO");
    EXPECT_EQ(caixa->labelCaixa, "001");
    EXPECT_EQ(caixa->labelOperador, "caixa");
    EXPECT_EQ(caixa->LabelCliente, "Consumidor Final");
    EXPECT_EQ(caixa->EditQuantidade, "1,000");

    // The cashier's name and a 'T' status on the session show on the redrawn screen.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CAIXA SET NOME = 'CAIXA12'");
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_MOVIMENTO SET STATUS_MOVIMENTO = 'T'");
    GetSessao().PopulaObjetosPrincipais();
    caixa->TelaPadrao();
    // The label takes the number in the cashier's name, padded to three digits ('CAIXA12' gives
    // 012).
    EXPECT_EQ(caixa->labelCaixa, "012");
    EXPECT_EQ(caixa->labelMensagens, "SAIDA TEMPORÁRIA");

    // With no session the idle screen and the code line offer the opening; left for later,
    // nothing is sold.
    int aberturas = 0;
    // Counts each time the opening screen is offered and cancels it.
    ambiente.interacao.telas["TFIniciaMovimento"] = [&](QObject&) {
        ++aberturas;
        return int(Tela::mrCancel);
    };
    // With no session loaded, the idle screen offers the opening once.
    GetSessao().Movimento.reset();
    caixa->TelaPadrao();
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(caixa->labelMensagens, "CAIXA FECHADO");
    caixa->editCodigo = "101";
    // Confirming a code offers the opening again; cancelled, nothing is sold and no sale exists.
    caixa->ConfirmaCodigo();
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(ContaItensGravados(), 0);
    EXPECT_FALSE(GetSessao().VendaAtual);
}

// The session opened by typing a code at the closed checkout: the header shows it at once.
TEST_F(VendaNaTela, AberturaPeloCodigoAtualizaOCabecalho) {
    // Removing every session row leaves the checkout closed after the reload.
    ambiente.Executa(ambiente.Local(), "DELETE FROM NFCE_MOVIMENTO");
    GetSessao().PopulaObjetosPrincipais();
    ASSERT_FALSE(GetSessao().Movimento);
    GetSessao().StatusCaixa = scFechado;
    bool abre = false;
    // Cancels the opening until abre is set, then logs in and confirms.
    ambiente.interacao.telas["TFIniciaMovimento"] = [&abre](QObject& t) {
        auto& abertura = static_cast<TFIniciaMovimento&>(t);
        if (!abre)
            return int(Tela::mrCancel);
        abertura.Login = "gerente";
        abertura.Senha = "1234";
        abertura.Confirma();
        return abertura.ModalResult();
    };
    // A new screen is built so it starts from the closed state.
    caixa = std::make_unique<TFCaixa>();
    caixa->TelaPadrao();
    ASSERT_EQ(caixa->labelMensagens, "CAIXA FECHADO");
    ASSERT_EQ(caixa->labelOperador, "");

    abre = true;
    Digita("101");
    // On failure the messages shown are printed to explain why the session did not open.
    ASSERT_TRUE(GetSessao().Movimento) << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(caixa->labelMensagens, "CAIXA ABERTO");
    EXPECT_EQ(caixa->labelCaixa, "001");
    // The header shows the operator who opened the session right away.
    EXPECT_EQ(caixa->labelOperador, "gerente");
    Digita("101");
    EXPECT_EQ(caixa->labelMensagens, "Venda em andamento...");
    // The operator stays on the header once the sale starts.
    EXPECT_EQ(caixa->labelOperador, "gerente");
}

TEST_F(VendaNaTela, NumeracaoDasVendas) {
    // With no counter row, numbering starts at 1.
    ambiente.Executa(ambiente.Local(), "DELETE FROM NFE_NUMERO");
    Digita("101");
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(Venda().Numero, "000000001");
    EXPECT_EQ(Venda().Serie, "001");
    EXPECT_EQ(Venda().CodigoNumerico, "00000001");
    EXPECT_EQ(Venda().CodigoModelo, "59");
    // The access key is built for the new sale with its full 44 characters.
    EXPECT_EQ(Venda().ChaveAcesso.size(), 44);
    EXPECT_EQ(Venda().ChaveAcesso.mid(2, 4), "2603");
    EXPECT_EQ(Venda().ChaveAcesso.mid(20, 2), "65");
    EXPECT_EQ(caixa->edtNumeroNota, "000000001");
    // The sale is tied to the open session, movement 1.
    EXPECT_EQ(Venda().IdNfceMovimento, 1);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_CABECALHO WHERE ID = ?", {Venda().Id})
                  .toString(),
              "000000001");

    // Back to idle to start a second sale, which takes the next number.
    GetSessao().StatusCaixa = scAberto;
    caixa->TelaPadrao();
    Digita("101");
    EXPECT_EQ(Venda().Numero, "000000002");
}

TEST_F(VendaNaTela, ClienteCanceladoGastaONumeroSemIniciarAVenda) {
    Responde<TFIdentificaCliente>([](TFIdentificaCliente&) { return int(Tela::mrCancel); });
    // Cancelling identification keeps the checkout open.
    caixa->IdentificaCliente();
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    // A number is already set aside in memory, yet no header is stored.
    const QString numero = Venda().Numero;
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_CABECALHO").toInt(), 0);
    Digita("101");
    // The next sale uses that same number.
    EXPECT_EQ(Venda().Numero, numero);
}

TEST_F(VendaNaTela, ClienteIdentificadoIniciaAVendaComEle) {
    const auto identifica = [this] {
        Responde<TFIdentificaCliente>([](TFIdentificaCliente& d) {
            // Fills in the customer's id, name and CPF and confirms.
            d.editIDCliente = "2";
            d.editNome = "MARIANA SOUZA LIMA";
            d.editCpfCnpj = "52998224725";
            d.Confirma();
            return d.ModalResult();
        });
        caixa->IdentificaCliente();
    };
    identifica();
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(caixa->LabelCliente, "MARIANA SOUZA LIMA - 52998224725");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT CNPJ FROM NFE_CABECALHO WHERE ID = ?", {Venda().Id})
                  .toString(),
              "52998224725");

    // the same customer on the next sale
    GetSessao().StatusCaixa = scAberto;
    caixa->TelaPadrao();
    identifica();
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    // Each sale gets its own recipient row for the same customer, two in all.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_DESTINATARIO").toInt(), 2);
}

class Descontos : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        // Every test starts from one item priced 100,00.
        Preco("101", 100.00);
        Digita("101");
    }
    bool Aplica(OperacaoDescontoAcrescimo operacao, double valor) {
        return caixa->AplicaDescontoOuAcrescimo(int(operacao), valor);
    }
};

TEST_F(Descontos, LimitesExatos) {
    using O = OperacaoDescontoAcrescimo;
    // Each case gives the operation, the value and the expected refusal message.
    const struct {
        O operacao;
        double valor;
        const char* recusa; // nullptr: accepted
    } casos[] = {
        {O::DescontoDinheiro, 100.00, "Desconto não pode ser superior ou igual ao valor da venda."},
        {O::DescontoDinheiro, 0, "Valor zerado ou negativo. Operação não realizada."},
        {O::DescontoDinheiro, 99.99, nullptr},
        {O::DescontoPercentual, 99.01, "Desconto não pode ser superior a 100%."},
        {O::DescontoPercentual, 100, "Desconto não pode ser superior a 100%."},
        {O::DescontoPercentual, -1, "Valor zerado ou negativo. Operação não realizada."},
        {O::DescontoPercentual, 99, nullptr},
        {O::AcrescimoDinheiro, 0, "Valor zerado ou negativo. Operação não realizada."},
        {O::AcrescimoDinheiro, 100, "Valor do acréscimo não pode ser igual ou superior ao valor da venda!"},
        {O::AcrescimoDinheiro, 99.99, nullptr},
        {O::AcrescimoPercentual, 99.5, "Acréscimo não pode ser superior a 100%!"},
        {O::AcrescimoPercentual, 99, nullptr},
        {O::ValorFinal, 0, "Valor zerado ou negativo. Operação não realizada."},
        {O::ValorFinal, 80, nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor);
        // Discount and surcharge are reset so each case starts from the plain 100,00.
        caixa->TotaisVenda.Desconto = caixa->TotaisVenda.Acrescimo = 0;
        const int mensagens = ambiente.interacao.Mensagens().size();
        EXPECT_EQ(Aplica(caso.operacao, caso.valor), caso.recusa == nullptr);
        if (caso.recusa)
            EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(caso.recusa));
        else
            EXPECT_EQ(ambiente.interacao.Mensagens().size(), mensagens);
    }
    EXPECT_EQ(caixa->EditDesconto, "20,00");
}

TEST_F(Descontos, SomamEHeaderLevaSoOLiquido) {
    using O = OperacaoDescontoAcrescimo;
    // Money discounts add up: 1,00 + 2,00 = 3,00.
    Aplica(O::DescontoDinheiro, 1.00);
    Aplica(O::DescontoDinheiro, 2.00);
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.Desconto, 3.00);
    EXPECT_EQ(caixa->EditDesconto, "3,00");
    // A 5,00 surcharge against the 3,00 discount shows only the net 2,00 surcharge and a zero
    // discount.
    Aplica(O::AcrescimoDinheiro, 5.00);
    EXPECT_EQ(caixa->EditAcrescimo, "2,00");
    EXPECT_EQ(caixa->EditDesconto, "0,00");
    // The header carries the net amount only, so its total is 102,00.
    EXPECT_EQ(Venda().ValorDesconto, Currency(0.0));
    EXPECT_EQ(Venda().ValorDespesasAcessorias, Currency(2.0));
    EXPECT_EQ(Venda().ValorTotal, Currency(102.0));
    EXPECT_EQ(caixa->labelTotalGeral.trimmed(), "102,00");

    // 33,333% of 100,00 is cut to 33,33 and added to the 3,00 already there.
    Aplica(O::DescontoPercentual, 33.333);
    EXPECT_DOUBLE_EQ(caixa->TotaisVenda.Desconto, 3.00 + 33.33); // cut at the configured two decimals

    // A final value equal to the items' sum clears both discount and surcharge.
    Aplica(O::ValorFinal, 100.00);
    EXPECT_EQ(caixa->TotaisVenda.Desconto, 0);
    EXPECT_EQ(caixa->TotaisVenda.Acrescimo, 0);
    EXPECT_EQ(Venda().ValorTotal, Currency(100.0));

    Aplica(O::DescontoDinheiro, 5.00);
    // An equal discount and surcharge cancel out on the header.
    Aplica(O::AcrescimoDinheiro, 5.00);
    EXPECT_EQ(Venda().ValorDesconto, Currency(0.0));
    EXPECT_EQ(Venda().ValorDespesasAcessorias, Currency(0.0));
}

TEST_F(Descontos, PeloDialogoESemVenda) {
    // The dialog answers with a 10% discount.
    Responde<TFDescontoAcrescimo>([](TFDescontoAcrescimo& d) {
        d.DefineOperacao(TFDescontoAcrescimo::DescontoPercentual);
        d.DefineEntrada("10");
        return int(Tela::mrOk);
    });
    caixa->DescontoOuAcrescimo();
    EXPECT_EQ(caixa->EditDesconto, "10,00");

    GetSessao().StatusCaixa = scAberto;
    caixa->TelaPadrao();
    // With no sale in progress the dialog is not opened, so only the first one counts.
    caixa->DescontoOuAcrescimo();
    EXPECT_EQ(UltimaMensagem(), "Não existe venda em andamento.");
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), 1);
}

TEST_F(VendaNaTela, RemocaoDeItemRenumeraEDerrubaODesconto) {
    Digita("101");
    Digita("2*102");
    Digita("201");
    // Three items: 69,90, 2 × 102 and 24,90, with a 10,00 discount.
    caixa->AplicaDescontoOuAcrescimo(int(OperacaoDescontoAcrescimo::DescontoDinheiro), 10);
    const int idRemovido = Venda().ListaNfeDetalheVO[1].Id;

    // Answers yes to the confirmation asked before removing.
    ambiente.interacao.respostas = {true};
    caixa->LinhaSelecionada = 1;
    caixa->ExcluiItemSelecionado();
    ASSERT_EQ(caixa->cdsProd.rowCount(), 2);
    EXPECT_EQ(caixa->cdsProd.Item(1).CODIGO, "201");
    // The remaining rows are renumbered, so 201 becomes item 2 with sequence 002.
    EXPECT_EQ(caixa->cdsProd.Item(1).ITEM, 2);
    EXPECT_EQ(caixa->cdsProd.Item(1).SEQ, "002");
    EXPECT_EQ(caixa->LinhaSelecionada, 1);
    // Removing an item drops the discount, leaving 69,90 + 24,90.
    EXPECT_EQ(caixa->TotaisVenda.Desconto, 0);
    EXPECT_EQ(Venda().ValorTotal, Currency(69.90 + 24.90));
    EXPECT_EQ(caixa->EditDesconto, "0,00");
    EXPECT_EQ(Venda().ListaNfeDetalheVO.size(), 2);
    // The removed item's detail and ICMS rows are both deleted.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_DETALHE WHERE ID = ?", {idRemovido})
                  .toInt(),
              0);
    EXPECT_EQ(ambiente
                  .Valor(ambiente.Local(),
                         "SELECT COUNT(*) FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?",
                         {idRemovido})
                  .toInt(),
              0);

    Digita("101");
    // Item numbers are not reused after a removal: the new item is number 4.
    EXPECT_EQ(Venda().ListaNfeDetalheVO[2].NumeroItem, 4);

    ambiente.interacao.respostas = {true};
    // An invalid selection is refused before asking for confirmation.
    caixa->LinhaSelecionada = -1;
    caixa->ExcluiItemSelecionado();
    EXPECT_EQ(UltimaMensagem(), "Informe um número de item válido.");
    EXPECT_EQ(caixa->cdsProd.rowCount(), 3);

    // Answering no keeps the item.
    ambiente.interacao.respostas = {false};
    caixa->LinhaSelecionada = 0;
    caixa->ExcluiItemSelecionado();
    EXPECT_EQ(caixa->cdsProd.rowCount(), 3);
}

TEST_F(VendaNaTela, RemocaoDevolveOEstoque) {
    // Three units drop stock from 120 to 117.
    Digita("3*7899912340013");
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 13").toDouble(),
        117);
    ambiente.interacao.respostas = {true};
    caixa->LinhaSelecionada = 0;
    caixa->ExcluiItemSelecionado();
    // Removing the item restores the 120.
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 13").toDouble(),
        120);
}

// An emptied sale goes back to the idle screen: its header is not left behind as a
// sale to issue, and the next item starts a new sale.
TEST_F(VendaNaTela, VendaEsvaziadaVoltaATelaInicial) {
    Digita("101");
    Digita("201");
    const int id = Venda().Id;
    // Both removals are confirmed.
    ambiente.interacao.respostas = {true, true};
    for (int vez = 0; vez < 2; ++vez) {
        caixa->LinhaSelecionada = 0;
        caixa->ExcluiItemSelecionado();
    }
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_FALSE(GetSessao().VendaAtual);
    EXPECT_EQ(caixa->labelMensagens, "CAIXA ABERTO");
    EXPECT_EQ(caixa->edtNumeroNota, "");
    EXPECT_EQ(caixa->labelTotalGeral, "0,00");
    // The emptied sale's header is deleted too.
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID = ?", {id}).toInt(), 0);

    Digita("101");
    ASSERT_TRUE(GetSessao().VendaAtual);
    // The next item starts a new sale with a new id.
    EXPECT_NE(Venda().Id, id);
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(caixa->cdsProd.rowCount(), 1);
}

// A sale started by the customer alone, closed before any item: told, and back to idle.
TEST_F(VendaNaTela, EncerrarVendaSemItensVoltaATelaInicial) {
    // Fills in the customer and returns OK without confirming the dialog.
    Responde<TFIdentificaCliente>([](TFIdentificaCliente& dialogo) {
        dialogo.editCpfCnpj = "12345678909";
        dialogo.editNome = "MARIA";
        return int(Tela::mrOk);
    });
    // Identifying a customer starts a sale with no items.
    caixa->IdentificaCliente();
    ASSERT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    const int id = Venda().Id;
    caixa->IniciaEncerramentoVenda();
    EXPECT_EQ(UltimaMensagem(), "A venda não contém itens.");
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(caixa->LabelCliente, "Consumidor Final");
    // Closing it removes both the header and its recipient row.
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID = ?", {id}).toInt(), 0);
    EXPECT_EQ(
        ambiente
            .Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_DESTINATARIO WHERE ID_NFE_CABECALHO = ?", {id})
            .toInt(),
        0);
}

TEST_F(VendaNaTela, AcimaDeTresMilExigeOCliente) {
    // A single item at exactly 3.000,00.
    Preco("101", 3000.00);
    Digita("101");
    Responde<TFIdentificaCliente>([](TFIdentificaCliente&) { return int(Tela::mrCancel); });
    // At that total closing demands a customer; cancelled, the payment screen is not reached.
    caixa->IniciaEncerramentoVenda();
    EXPECT_TRUE(ambiente.interacao.Mensagens().last().startsWith("Para Vendas à partir de 3.000,00"));
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{"TFIdentificaCliente"});

    // A 0,01 discount brings the net below 3.000,00.
    caixa->AplicaDescontoOuAcrescimo(int(OperacaoDescontoAcrescimo::DescontoDinheiro), 0.01);
    Responde<TFEfetuaPagamento>([](TFEfetuaPagamento& pagamento) {
        // The payment screen gets the gross total and the discount apart.
        EXPECT_EQ(pagamento.TotaisPagamento().TotalVenda, 3000.00);
        EXPECT_EQ(pagamento.TotaisPagamento().Desconto, 0.01);
        return int(Tela::mrCancel);
    });
    caixa->IniciaEncerramentoVenda();
    EXPECT_EQ(ambiente.interacao.telasAbertas.last(), "TFEfetuaPagamento");
    // Payment cancelled, the sale stays in progress.
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
}

TEST_F(VendaNaTela, OPagamentoPesquisaClientesParaOParcelamento) {
    Digita("101");
    Responde<TFImportaCliente>([](TFImportaCliente& pesquisa) {
        EXPECT_EQ(pesquisa.Origem, TFImportaCliente::OrigemPesquisa::Parcelamento);
        pesquisa.Nome = "MARIA DA SILVA";
        pesquisa.CpfCnpj = "12345678909";
        return int(Tela::mrOk);
    });
    QString nome, cpf;
    Responde<TFEfetuaPagamento>([&nome, &cpf](TFEfetuaPagamento& pagamento) {
        // The payment screen's customer search opens the customer search for instalments and
        // returns its name and CPF.
        EXPECT_TRUE(pagamento.PesquisaCliente && pagamento.PesquisaCliente(nome, cpf));
        return int(Tela::mrCancel);
    });
    caixa->IniciaEncerramentoVenda();
    EXPECT_EQ(ambiente.interacao.telasAbertas, (QStringList{"TFEfetuaPagamento", "TFImportaCliente"}));
    EXPECT_EQ(nome, "MARIA DA SILVA");
    EXPECT_EQ(cpf, "12345678909");
}

TEST_F(VendaNaTela, SemVendaNaoHaoQueEncerrar) {
    // Closing with no sale in progress only shows a message.
    caixa->IniciaEncerramentoVenda();
    EXPECT_EQ(UltimaMensagem(), "Não existe venda em andamento.");
}
