/*
 * Drives the sale's payment screen, TFEfetuaPagamento, end to end. Each case starts a sale with
 * IniciaVenda, opens the screen and feeds it payment types and amounts through the fixture's
 * helpers. It then checks the screen's totals, labels and focus, the stored NFE_FORMA_PAGAMENTO
 * and NFE_CABECALHO rows, and the counters the fixture keeps of concluded sales. The screen only
 * concludes the sale once the amounts received cover the total to receive. Any failure in
 * choosing, validating or storing a line leaves the sale open and the screen usable.
 */
#include "VendaTeste.h"

#include "payment/TFrminfoCartao.h"

namespace {

class EfetuaPagamento : public VendaTeste {};

TEST_F(EfetuaPagamento, MostraTotaisVendedoresETipos) {
    // The arguments are the total, the customer, the discount and the increase, so the total to
    // receive is 52,75 - 3,10 + 1,00 = 50,65. The value field is prefilled with that balance.
    IniciaVenda(52.75, 0, 3.10, 1.00);
    auto tela = AbrePagamento();
    EXPECT_EQ(tela->TotaisPagamento().TotalReceber, 50.65);
    EXPECT_EQ(tela->labelTotalVenda, "52,75");
    EXPECT_EQ(tela->labelDesconto, "3,10");
    EXPECT_EQ(tela->labelAcrescimo, "1,00");
    EXPECT_EQ(tela->labelAindaFalta, "50,65");
    EXPECT_EQ(tela->EditValorPago, "50,65");
    // Vendedores and IdsVendedores run in parallel, so "caixa" has id 2 and "gerente" id 1. The
    // unidentified entry comes first with id 0.
    EXPECT_EQ(tela->Vendedores, (QStringList{"NAO IDENTIFICADO", "caixa", "gerente"}));
    EXPECT_EQ(tela->IdsVendedores, (QList<int>{0, 2, 1}));
    EXPECT_EQ(tela->TiposPagamento.first(), "A PRAZO");
    // ComboTipoPagamento holds an index into TiposPagamento. "A PRAZO" is listed first, but the
    // cash type is the one preselected.
    EXPECT_EQ(tela->TiposPagamento.value(tela->ComboTipoPagamento), "DINHEIRO");
    EXPECT_EQ(tela->Foco(), "ComboTipoPagamento");
    EXPECT_TRUE(tela->PodeFechar());
}

TEST_F(EfetuaPagamento, FormaDePagamentoDaPreVenda) {
    IniciaVenda(10);
    // A pre-sale's payment form that matches a type (17) preselects that type. An unknown one
    // (999) falls back to the cash type.
    for (const auto& [forma, esperado] :
         std::vector<std::pair<int, QString>>{{17, "PIX"}, {999, "DINHEIRO"}}) {
        // A fresh screen per case, so each preselection starts from FormShow alone.
        TFEfetuaPagamento tela;
        tela.FormaPagamentoDAV = forma;
        tela.FormShow();
        EXPECT_EQ(tela.TiposPagamento.value(tela.ComboTipoPagamento), esperado) << forma;
    }
}

// Without a cash type (code 01) the first type that neither goes on the customer's
// account nor runs a card transaction comes preselected; the account type never does.
TEST(TipoInicialDoPagamento, PrimeiroTipoAVista) {
    struct Tipo {
        const char* codigo;
        const char* parcelas;
        const char* tef;
    };
    const std::vector<std::pair<std::vector<Tipo>, int>> casos = {
        {{{"05", "S", "N"}, {"02", "N", "N"}, {"01 ", "N", "N"}}, 2},
        {{{"05", "S", "N"}, {"03", "N", "S"}, {"17", "N", "N"}}, 2},
        {{{"05", "S", "N"}, {"03", "N", "S"}}, 0},
        {{}, -1},
    };
    for (const auto& [tipos, esperado] : casos) {
        ListaVO<TNfceTipoPagamentoVO> lista;
        for (const Tipo& t : tipos) {
            auto tipo = std::make_unique<TNfceTipoPagamentoVO>();
            tipo->Codigo = t.codigo;
            tipo->GeraParcelas = t.parcelas;
            tipo->Tef = t.tef;
            lista.Adiciona(std::move(tipo));
        }
        // Streaming the list size identifies the failing case.
        EXPECT_EQ(TFEfetuaPagamento::TipoInicial(lista), esperado) << tipos.size();
    }
}

TEST_F(EfetuaPagamento, DinheiroComTrocoFinalizaEGrava) {
    const TNfeCabecalhoVO& venda = IniciaVenda(10);
    const int idVenda = venda.Id;
    auto tela = AbrePagamento();
    int fechamentos = 0;
    // Fechada must fire exactly once, with mrOk, when the last amount covers the sale.
    QObject::connect(tela.get(), &Tela::Fechada, [&](int r) {
        ++fechamentos;
        EXPECT_EQ(r, Tela::mrOk);
    });
    // 20,00 tendered on a 10,00 sale leaves 10,00 change.
    Paga(*tela, "DINHEIRO", "20,00");

    EXPECT_EQ(conclusoes, 1);
    // When the sale is concluded, the till is already back to open.
    EXPECT_EQ(statusNaConclusao, scAberto);
    EXPECT_EQ(fechamentos, 1);
    EXPECT_TRUE(tela->Finalizada());
    EXPECT_EQ(tela->TotaisPagamento().Troco, 10.0);
    EXPECT_EQ(tela->labelTroco, "10,00");
    EXPECT_EQ(GetSessao().VendaAtual->Troco, Currency(10.0));
    EXPECT_EQ(GetSessao().VendaAtual->ValorTotal, Currency(10.0));
    // Concluding opens the closing screen and hides the status window.
    EXPECT_TRUE(ambiente.interacao.telasAbertas.contains("TFFechaEfetuaPagamento"));
    EXPECT_FALSE(ambiente.interacao.statusVisivel);

    // The stored rows: the gross amount tendered, the paid header.
    ASSERT_EQ(Linhas("NFE_FORMA_PAGAMENTO"), 1);
    QSqlQuery linha(ambiente.Local());
    ASSERT_TRUE(
        linha.exec("SELECT ID_NFE_CABECALHO, ID_NFCE_TIPO_PAGAMENTO, FORMA, CODIGOPAGAMENTO, VALOR, ESTORNO, "
                   "TEMTEF FROM NFE_FORMA_PAGAMENTO"));
    ASSERT_TRUE(linha.next());
    EXPECT_EQ(linha.value(0).toInt(), idVenda);
    // Type id 1 is the cash type. The row stores 20,00, the gross amount tendered, not the 10,00
    // net.
    EXPECT_EQ(linha.value(1).toInt(), 1);
    EXPECT_EQ(linha.value(2).toString(), "01");
    EXPECT_EQ(linha.value(3).toString(), "01");
    EXPECT_EQ(linha.value(4).toDouble(), 20.0);
    EXPECT_EQ(linha.value(5).toString(), "N");
    EXPECT_EQ(linha.value(6).toString(), "N");
    EXPECT_EQ(Local("SELECT TROCO FROM NFE_CABECALHO WHERE ID = ?", {idVenda}).toDouble(), 10.0);
    EXPECT_EQ(Local("SELECT VALOR_TOTAL FROM NFE_CABECALHO WHERE ID = ?", {idVenda}).toDouble(), 10.0);
    // 0 marks a sale paid without the customer's account. The account case in ParcelamentoTest
    // stores 1.
    EXPECT_EQ(Local("SELECT INDICADOR_FORMA_PAGAMENTO FROM NFE_CABECALHO WHERE ID = ?", {idVenda}).toInt(),
              0);
}

// Each line shows what it paid net of the change; the record keeps what was tendered.
TEST_F(EfetuaPagamento, LinhaDeValorLiquidoDoTroco) {
    IniciaVenda(10);
    auto tela = AbrePagamento();
    QList<double> linhas;
    // Records the VALOR of every row as it is inserted, so the test sees each line's net value.
    QObject::connect(&tela->CDSValores(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int linha) { linhas << tela->CDSValores().Linha(linha).VALOR; });
    Seleciona(*tela, "DINHEIRO");
    tela->EditValorPago = "6,00";
    tela->botaoSimClick();
    Seleciona(*tela, "CHEQUE");
    tela->EditValorPago = "20,00";
    // 20,00 in cheque with only 4,00 still owed shows as a 4,00 line. Received is 6 + 20 = 26, and
    // change is 26 - 10 = 16.
    tela->botaoSimClick();
    EXPECT_EQ(linhas, (QList<double>{6, 4}));
    EXPECT_EQ(tela->TotaisPagamento().TotalRecebido, 26.0);
    EXPECT_EQ(tela->TotaisPagamento().Troco, 16.0);
    // The cheque row, type id 2, keeps the 20,00 tendered.
    EXPECT_EQ(Local("SELECT VALOR FROM NFE_FORMA_PAGAMENTO WHERE ID_NFCE_TIPO_PAGAMENTO = 2").toDouble(),
              20.0);
    EXPECT_EQ(Local("SELECT TROCO FROM NFE_CABECALHO").toDouble(), 16.0);
}

TEST_F(EfetuaPagamento, DinheiroECartaoDigitado) {
    // Creates a keyed-in card type named "MASTER". The queries below show that it gets type id 30.
    CriaTipoCartaoDigitado("MASTER");
    IniciaVenda(10);
    QString bandeiraProposta;
    // Stands in for the card data dialog: it records the brand proposed from the type name,
    // replaces the prefilled 14-character code with "778899" and the brand with "ELO", and saves.
    ambiente.interacao.telas["TFrminfoCartao"] = [&](QObject& t) {
        auto& cartao = static_cast<TFrminfoCartao&>(t);
        bandeiraProposta = cartao.Bandeira;
        EXPECT_EQ(cartao.edtCaut.size(), 14);
        cartao.edtCaut = "778899";
        cartao.Bandeira = "ELO";
        cartao.Salvar();
        return cartao.ModalResult();
    };
    auto tela = AbrePagamento();
    Paga(*tela, "DINHEIRO", "6,00");
    // 10,00 - 6,00 leaves 4,00, which also becomes the prefilled value.
    EXPECT_EQ(tela->TotaisPagamento().SaldoRestante, 4.0);
    EXPECT_EQ(tela->EditValorPago, "4,00");
    EXPECT_FALSE(tela->PodeFechar());
    EXPECT_EQ(conclusoes, 0);
    // F12 with a balance left closes nothing.
    tela->Confirma(); // F12 with a balance: the screen stays
    EXPECT_EQ(tela->ModalResult(), Tela::mrNone);

    Paga(*tela, "MASTER", "4,00");
    EXPECT_EQ(bandeiraProposta, "MASTERCARD");
    EXPECT_EQ(conclusoes, 1);
    EXPECT_EQ(tela->ModalResult(), Tela::mrOk);
    QSqlQuery linha(ambiente.Local());
    ASSERT_TRUE(linha.exec("SELECT VALOR, NSU, BANDEIRA, CNPJ_OPERADORA_CARTAO, CNPJ, TEMTEF FROM "
                           "NFE_FORMA_PAGAMENTO WHERE ID_NFCE_TIPO_PAGAMENTO = 30"));
    ASSERT_TRUE(linha.next());
    EXPECT_EQ(linha.value(0).toDouble(), 4.0);
    // The code typed in the dialog is stored as the NSU, and the brand chosen there replaces the
    // proposed one.
    EXPECT_EQ(linha.value(1).toString(), "778899");
    EXPECT_EQ(linha.value(2).toString(), "ELO");
    EXPECT_EQ(linha.value(3).toString(), "11222333000181");
    EXPECT_EQ(linha.value(4).toString(), "11222333000181");
    // A keyed-in card row is flagged TEMTEF "S", though no TEF client ran.
    EXPECT_EQ(linha.value(5).toString(), "S");
    EXPECT_EQ(Linhas("NFE_FORMA_PAGAMENTO"), 2);
    // the fiscal document is built from the sale's own list
    EXPECT_EQ(pagamentosNaConclusao, (QList<QPair<int, double>>{{1, 6.0}, {30, 4.0}}));
}

TEST_F(EfetuaPagamento, CartaoDigitadoSemJanelaOuAbandonado) {
    // The second argument turns the automatic card data on ("SIM"), so no dialog opens.
    CriaTipoCartaoDigitado("CARTAO", "SIM");
    IniciaVenda(10);
    auto tela = AbrePagamento();
    Paga(*tela, "CARTAO", "10,00");
    EXPECT_FALSE(ambiente.interacao.telasAbertas.contains("TFrminfoCartao"));
    // The brand comes from BandeiraDoTipo("CARTAO"), and the NSU is generated with 14 characters.
    EXPECT_EQ(Local("SELECT BANDEIRA FROM NFE_FORMA_PAGAMENTO").toString(), "VISA");
    EXPECT_EQ(Local("SELECT NSU FROM NFE_FORMA_PAGAMENTO").toString().size(), 14);

    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_TIPO_PAGAMENTO SET TEFMAUTO = 'NAO' WHERE ID = 30");
    // Reloads the session's types so the 'NAO' just written takes effect.
    GetSessao().PopulaObjetosPrincipais();
    IniciaVenda(10);
    // Abandoning the dialog must add no line.
    ambiente.interacao.telas["TFrminfoCartao"] = [](QObject& t) {
        static_cast<TFrminfoCartao&>(t).Fechar();
        return static_cast<TFrminfoCartao&>(t).ModalResult();
    };
    auto outra = AbrePagamento();
    Paga(*outra, "CARTAO", "10,00");
    EXPECT_EQ(outra->CDSValores().Quantidade(), 0);
    EXPECT_EQ(outra->TotaisPagamento().SaldoRestante, 10.0);
    EXPECT_TRUE(outra->BotoesHabilitados);
    // Still 1: the counter is not reset by the second IniciaVenda, and the abandoned sale was not
    // concluded.
    EXPECT_EQ(conclusoes, 1);
}

// Lines refused: the message, no line, the amounts as they were.
TEST_F(EfetuaPagamento, LinhasRecusadas) {
    // With no TEF configured, a TEF card type cannot be used.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET TPTEF='SEM TEF'");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, GERA_PARCELAS) "
                     "VALUES (31, '02', 'CONSULTA CHEQUE', 'S', 'N')");
    CriaTipoCartaoDigitado("MASTER");
    struct Caso {
        QString tipo, valor, mensagem;
    };
    const QList<Caso> casos = {
        {"MASTER", "12,00", "Compra não permite troco."},
        {"CONSULTA CHEQUE", "5,00", "Compra com Cartão e Cheque não permitida."},
        {"CARTAO DE CREDITO", "5,00",
         "Pagamento com cartão pelo TEF indisponível: nenhum cliente TEF instalado neste caixa. Nenhum valor "
         "foi "
         "lançado."},
    };
    IniciaVenda(10);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        // A new screen per case on the same sale. Every refusal is checked from a clean state.
        auto tela = AbrePagamento();
        Paga(*tela, c.tipo, c.valor);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), c.mensagem);
        // Each refusal is shown as an error window, with a red title.
        EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);
        EXPECT_EQ(tela->CDSValores().Quantidade(), 0);
        EXPECT_EQ(tela->TotaisPagamento().TotalRecebido, 0.0);
        EXPECT_EQ(tela->TotaisPagamento().SaldoRestante, 10.0);
        EXPECT_EQ(tela->Foco(), "ComboTipoPagamento");
        EXPECT_TRUE(tela->BotoesHabilitados);
        EXPECT_TRUE(tela->ControlesHabilitados);
    }
    // No case stored a row or concluded the sale.
    EXPECT_EQ(Linhas("NFE_FORMA_PAGAMENTO"), 0);
    EXPECT_EQ(conclusoes, 0);
}

TEST_F(EfetuaPagamento, ValorPagoInvalido) {
    IniciaVenda(10);
    struct Caso {
        QString texto, mensagem;
    };
    const QList<Caso> casos = {
        {"0", "Valor não pode ser menor ou igual a zero."},
        {"-5,00", "Valor não pode ser menor ou igual a zero."},
        {"", "Valor não pode ser menor ou igual a zero."},
        {"12a", "Valor inválido: 12a"},
        {"1.000.000.000,00", "Valor acima do permitido: 999.999.999,99."},
    };
    auto tela = AbrePagamento();
    Seleciona(*tela, "DINHEIRO");
    for (const Caso& c : casos) {
        tela->EditValorPago = c.texto;
        // On leaving the field, an invalid amount is reported, cleared and sends focus back to the
        // type, without the confirmation panel.
        tela->EditValorPagoExit();
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), c.mensagem) << c.texto.toStdString();
        EXPECT_TRUE(tela->EditValorPago.isEmpty());
        EXPECT_EQ(tela->Foco(), "ComboTipoPagamento");
        EXPECT_FALSE(tela->panelConfirmaValores);
        tela->EditValorPago = c.texto;
        // Clicking "Sim" with the same invalid text still adds no line.
        tela->botaoSimClick();
        EXPECT_EQ(tela->CDSValores().Quantidade(), 0);
    }
    EXPECT_EQ(conclusoes, 0);
}

TEST_F(EfetuaPagamento, PerguntaAntesDaLinha) {
    IniciaVenda(10);
    auto tela = AbrePagamento();
    Seleciona(*tela, "DINHEIRO");
    // Leaving the type combo returns true and moves focus to the value field.
    EXPECT_TRUE(tela->ComboTipoPagamentoExit());
    EXPECT_EQ(tela->Foco(), "EditValorPago");
    tela->EditValorPago = "3,00";
    // A valid amount does not add a line yet. It raises the confirmation panel, with focus on its
    // "Sim" button.
    tela->EditValorPagoExit();
    EXPECT_TRUE(tela->panelConfirmaValores);
    EXPECT_EQ(tela->TextoConfirmaValores, "Confirma forma de pagamento e valor?");
    EXPECT_EQ(tela->Foco(), "botaoSim");
    // Esc answers "no": the panel closes, focus returns to the type and the screen stays open.
    tela->TeclaPressionada(Qt::Key_Escape, {}); // "Nao (Esc)"
    EXPECT_FALSE(tela->panelConfirmaValores);
    EXPECT_EQ(tela->Foco(), "ComboTipoPagamento");
    EXPECT_EQ(tela->ModalResult(), Tela::mrNone);
}

TEST_F(EfetuaPagamento, FechamentoRapido) {
    IniciaVenda(10);
    auto tela = AbrePagamento();
    Seleciona(*tela, "DINHEIRO");
    tela->EditValorPago = "4,00";
    tela->botaoSimClick();
    // F2, the quick close, is refused once any line exists, and the line stays.
    tela->TeclaPressionada(Qt::Key_F2, {});
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Já existem valores informados. Impossível utilizar Fechamento Rápido.");
    EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
    EXPECT_EQ(conclusoes, 0);

    IniciaVenda(10);
    auto rapida = AbrePagamento();
    Seleciona(*rapida, "PIX");
    // Queued answer for the quick close's yes/no question.
    ambiente.interacao.respostas = {true};
    rapida->TeclaPressionada(Qt::Key_F2, {});
    EXPECT_EQ(ambiente.interacao.janelas.back().mensagem,
              "Confirma valores e encerra venda por fechamento rápido?");
    EXPECT_EQ(conclusoes, 1);
    // Quick close pays the whole balance, 10,00, with the selected type, PIX with id 17.
    EXPECT_EQ(Local("SELECT VALOR FROM NFE_FORMA_PAGAMENTO WHERE ID_NFCE_TIPO_PAGAMENTO = 17").toDouble(),
              10.0);
}

TEST_F(EfetuaPagamento, RemoveLinhaMantemVinculos) {
    IniciaVenda(30);
    auto tela = AbrePagamento();
    Seleciona(*tela, "DINHEIRO");
    tela->EditValorPago = "5,00";
    tela->botaoSimClick();
    Seleciona(*tela, "PIX");
    tela->EditValorPago = "7,00";
    tela->botaoSimClick();
    // 30 - 5 - 7 = 18 still owed.
    EXPECT_EQ(tela->TotaisPagamento().SaldoRestante, 18.0);

    ambiente.interacao.respostas = {true};
    // F5 moves focus to the grid to choose a line to remove. The queued "yes" confirms the Delete
    // that follows.
    tela->TeclaPressionada(Qt::Key_F5, {});
    EXPECT_EQ(tela->Foco(), "GridValores");
    tela->LinhaGrade = 0;
    tela->TeclaPressionada(Qt::Key_Delete, {});
    EXPECT_EQ(ambiente.interacao.janelas.back().mensagem, "Deseja remover o valor selecionado?");
    ASSERT_EQ(tela->CDSValores().Quantidade(), 1);
    const TLinhaPagamento& restante = tela->CDSValores().Linha(0);
    EXPECT_EQ(restante.DESCRICAO, "PIX");
    ASSERT_EQ(tela->ListaPagamentos().size(), 1);
    // After removing the first line, the remaining PIX line's INDICE_LISTA still points at its own
    // entry in the reindexed ListaPagamentos, and QTDEPGTO keeps the same index.
    EXPECT_EQ(tela->ListaPagamentos()[restante.INDICE_LISTA].IdNfceTipoPagamento, 17);
    EXPECT_EQ(restante.QTDEPGTO, restante.INDICE_LISTA);
    EXPECT_EQ(tela->TotaisPagamento().TotalRecebido, 7.0);
    // Only the 7,00 PIX remains, so 30 - 7 = 23 is owed again and prefilled.
    EXPECT_EQ(tela->TotaisPagamento().SaldoRestante, 23.0);
    EXPECT_EQ(tela->EditValorPago, "23,00");

    // Return on the grid hands focus back to the type combo.
    tela->TeclaPressionada(Qt::Key_Return, {});
    EXPECT_EQ(tela->Foco(), "ComboTipoPagamento");

    ambiente.interacao.respostas = {true};
    tela->RemoveLinha(0);
    // With no lines left, F5 only reports that there is nothing to remove.
    tela->TeclaPressionada(Qt::Key_F5, {});
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Não existem valores informados para serem removidos.");
}

TEST_F(EfetuaPagamento, CancelarMantemVendaEmAndamento) {
    IniciaVenda(10);
    auto tela = AbrePagamento();
    Seleciona(*tela, "DINHEIRO");
    tela->EditValorPago = "4,00";
    tela->botaoSimClick();
    EXPECT_FALSE(tela->PodeFechar());
    // Esc with a line entered cancels the screen. The sale stays in progress, and nothing is
    // stored or concluded.
    tela->TeclaPressionada(Qt::Key_Escape, {});
    EXPECT_EQ(tela->ModalResult(), Tela::mrCancel);
    EXPECT_EQ(tela->LblMSG, "Aguarde ... Cancelando transação");
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_FALSE(tela->Finalizada());
    EXPECT_EQ(Linhas("NFE_FORMA_PAGAMENTO"), 0);
    EXPECT_FALSE(ambiente.interacao.telasAbertas.contains("TFFechaEfetuaPagamento"));
}

// The payment rows are replaced in one transaction: a failure leaves the old rows,
// the header and the sale as they were, and the sale is not handed on.
TEST_F(EfetuaPagamento, FalhaAoGravarPagamentosNaoFinaliza) {
    const int idVenda = IniciaVenda(10).Id;
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, VALOR) VALUES (?, 1)", {idVenda});
    ambiente.Executa(ambiente.Local(), "CREATE EXCEPTION E_TESTE_PAGAMENTO 'pagamento recusado'");
    ambiente.Executa(ambiente.Local(),
                     "CREATE TRIGGER T_TESTE_PAGAMENTO FOR NFE_FORMA_PAGAMENTO BEFORE INSERT AS "
                     "BEGIN IF (NEW.VALOR = 666) THEN EXCEPTION E_TESTE_PAGAMENTO; END");
    auto tela = AbrePagamento();
    Paga(*tela, "DINHEIRO", "666,00");

    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Não foi possível gravar os pagamentos."));
    EXPECT_EQ(conclusoes, 0);
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(tela->ModalResult(), Tela::mrNone);
    EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
    // The old row survives, so the replacement was rolled back as a whole.
    EXPECT_EQ(Local("SELECT SUM(VALOR) FROM NFE_FORMA_PAGAMENTO").toDouble(), 1.0);
    // The 666 - 10 = 656 of change was not written to the header either.
    EXPECT_EQ(Local("SELECT TROCO FROM NFE_CABECALHO WHERE ID = ?", {idVenda}).toDouble(), 0.0);
    EXPECT_FALSE(ambiente.interacao.statusVisivel);
    // After the failure the screen can be closed, and its line is kept on screen.
    EXPECT_TRUE(tela->PodeFechar());
}

TEST_F(EfetuaPagamento, SemEmissaoFiscalVendaFicaNaoEmitida) {
    const int idVenda = IniciaVenda(10).Id;
    // Built directly rather than through AbrePagamento. The sale concludes, but UltimoDocumentoOk
    // stays false, the header's STATUS_NOTA stays 0 and the payment row is still stored.
    TFEfetuaPagamento tela;
    tela.FormShow();
    Paga(tela, "DINHEIRO", "10,00");
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_FALSE(tela.UltimoDocumentoOk);
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(Local("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID = ?", {idVenda}).toInt(), 0);
    EXPECT_EQ(Linhas("NFE_FORMA_PAGAMENTO"), 1);
    EXPECT_FALSE(ambiente.interacao.statusVisivel);
}

TEST(JanelasPagamento, BandeiraDoTipoDigitado) {
    EXPECT_EQ(TFrminfoCartao::BandeiraDoTipo("MASTER"), "MASTERCARD");
    EXPECT_EQ(TFrminfoCartao::BandeiraDoTipo("elo"), "ALELO"); // the first brand holding the name
    EXPECT_EQ(TFrminfoCartao::BandeiraDoTipo("CARTAO"), "VISA");
    // An empty type name, like a name that matches no brand, gives "VISA".
    EXPECT_EQ(TFrminfoCartao::BandeiraDoTipo(""), "VISA");
}

} // namespace
