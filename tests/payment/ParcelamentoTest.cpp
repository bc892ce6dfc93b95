/*
 * Exercises TFParcelamento, the screen that puts what the customer owes on account as
 * installments, and the credit check VerificaLimiteCredito. The fixture's helpers write
 * receivables into the counter database (Balcao), build the screen's input data and stand in for
 * the manager login dialog. Tests then check the generated grid, the refusals and what is stored
 * in FIN_LANCAMENTO_RECEBER and FIN_PARCELA_RECEBER. Confirming above the customer's limit needs a
 * manager's release. The last tests reach the screen from the payment screen's "A PRAZO" type.
 */
#include "VendaTeste.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "payment/CreditoCliente.h"
#include "payment/TFParcelamento.h"

namespace {

class Parcelamento : public VendaTeste {
protected:
    // The counter database, where customers and their receivables live. The sale's records are in
    // ambiente.Local().
    QSqlDatabase Balcao() { return ambiente.Balcao(); }
    // "Today" comes from the environment's clock, so due dates are deterministic.
    QDate Hoje() { return ambiente.relogio.Agora().date(); }

    // A receivable of the customer, due `dias` days ago, with what was received of it.
    void ContaAReceber(int cliente, double valor, int dias, double recebido = 0) {
        ambiente.Executa(Balcao(),
                         "INSERT INTO TBCONTASRECEBER (CODCLIENTE, VALOR, VENCIMENTO) VALUES (?, ?, ?)",
                         {cliente, valor, Hoje().addDays(-dias)});
        // Only a positive received amount adds a TBCONTASRECEBIDAS row, tied to the receivable
        // just inserted through MAX(ID).
        if (recebido > 0)
            ambiente.Executa(Balcao(),
                             "INSERT INTO TBCONTASRECEBIDAS (IDCRECEBER, VALORREC) "
                             "VALUES ((SELECT MAX(ID) FROM TBCONTASRECEBER), ?)",
                             {recebido});
    }

    TFParcelamento::Dados Dados(double valor) {
        TFParcelamento::Dados dados;
        dados.nome = "MARIANA SOUZA LIMA";
        dados.cpfCnpj = "52998224725";
        // The amount to put in installments, which Confirma compares with the sum of the
        // installments.
        dados.valorParcelar = Currency(valor);
        dados.numeroVenda = "000000123";
        return dados;
    }

    // The manager login answers with `login` and password "1234".
    void Gerente(const QString& login) {
        // The lambda captures login by value, so the handler stays valid after the call returns.
        ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [login](QObject& t) {
            auto& tela = static_cast<TFLoginGerenteSupervisor&>(t);
            tela.Login = login;
            tela.Senha = "1234";
            tela.Confirma();
            return tela.ModalResult();
        };
    }
};

TEST_F(Parcelamento, LimiteDeCredito) {
    // Customer 10 is preferential, inactive and has a limit of 0, yet it is released later. Being
    // preferential is enough.
    ambiente.Executa(Balcao(),
                     "INSERT INTO TBCLIENTES (ID, RAZAOSOCIAL, LIMITECREDITO, ATIVO, PREFERENCIAL) VALUES "
                     "(10, 'PREFERENCIAL', 0, 'NAO', 1)");
    ambiente.Executa(Balcao(), "INSERT INTO TBCLIENTES (ID, RAZAOSOCIAL, LIMITECREDITO, ATIVO) VALUES "
                               "(11, 'INATIVO', 1000, 'NAO')");
    // 900,00 overdue for 31 days, which the preferential customer ignores.
    ContaAReceber(10, 900, 31);
    struct Caso {
        QString descricao;
        int cliente;
        QString valor;
        bool liberado;
    };
    // Mariana (2) has a limit of 500,00.
    const QList<Caso> antes = {
        {"dentro do limite", 2, "500,00", true},
        {"acima do limite", 2, "500,01", false},
        {"preferencial com atraso", 10, "5.000,00", true},
        {"inativo", 11, "1,00", false},
        {"desconhecido", 99, "1,00", false},
        {"texto no lugar do código", 0, "1,00", false},
    };
    for (const Caso& c : antes)
        EXPECT_EQ(VerificaLimiteCredito(c.cliente ? QString::number(c.cliente) : "x", c.valor), c.liberado)
            << c.descricao.toStdString();

    ContaAReceber(2, 300, 30, 100); // 200,00 still open, 30 days overdue
    // With 200,00 open, 500 - 200 = 300,00 is the most still allowed.
    EXPECT_TRUE(VerificaLimiteCredito("2", "300,00"));
    EXPECT_FALSE(VerificaLimiteCredito("2", "300,01"));
    ContaAReceber(2, 50, 10, 50); // fully received: not open
    // A receivable fully received does not reduce the limit.
    EXPECT_TRUE(VerificaLimiteCredito("2", "300,00"));
    ContaAReceber(2, 10, 31);
    // 1,00 is well inside the remaining limit of 290,00. It is refused because an open receivable
    // is now 31 days overdue, while 30 days did not block.
    EXPECT_FALSE(VerificaLimiteCredito("2", "1,00"));
}

TEST_F(Parcelamento, GeraEGravaContaAReceber) {
    IniciaVenda(100, 2);
    TFParcelamento tela(Dados(100));
    tela.FormShow();
    // The first due date defaults to 30 days from today.
    EXPECT_EQ(tela.Vencimento(), Hoje().addDays(30));
    ASSERT_TRUE(tela.DefineQuantidadeParcelas(3));
    ASSERT_EQ(tela.Grade().rowCount(), 3);
    // 100 in three gives 33 each, the first taking the leftover: 34.
    EXPECT_EQ(tela.Grade().index(0, TGradeParcelas::Valor).data().toString(), "34,00");
    EXPECT_EQ(tela.Grade().index(1, TGradeParcelas::Vencimento).data().toString(),
              Hoje().addDays(30).addMonths(1).toString("dd/MM/yyyy"));

    // Editing the first to 40,00 spreads the other 60,00 over the rest, 30,00 each.
    EXPECT_TRUE(tela.Grade().setData(tela.Grade().index(0, TGradeParcelas::Valor), "40,00"));
    EXPECT_EQ(tela.Grade().index(2, TGradeParcelas::Valor).data().toString(), "30,00");
    ASSERT_TRUE(tela.Confirma());
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);

    QSqlQuery lancamento(ambiente.Local());
    ASSERT_TRUE(
        lancamento.exec("SELECT ID, ID_FIN_DOCUMENTO_ORIGEM, ID_CLIENTE, QUANTIDADE_PARCELA, VALOR_TOTAL, "
                        "VALOR_A_RECEBER, DATA_LANCAMENTO, NUMERO_DOCUMENTO, PRIMEIRO_VENCIMENTO, "
                        "CODIGO_MODULO_LCTO FROM FIN_LANCAMENTO_RECEBER"));
    ASSERT_TRUE(lancamento.next());
    EXPECT_EQ(lancamento.value(0).toInt(), tela.IdLancamento());
    // Links the receivable back to its originating document. Here that is id 1.
    EXPECT_EQ(lancamento.value(1).toInt(), 1);
    EXPECT_EQ(lancamento.value(2).toInt(), 2);
    EXPECT_EQ(lancamento.value(3).toInt(), 3);
    EXPECT_EQ(lancamento.value(4).toDouble(), 100.0);
    EXPECT_EQ(lancamento.value(5).toDouble(), 100.0);
    EXPECT_EQ(lancamento.value(6).toDate(), Hoje());
    // The sale number "000000123" is stored without its leading zeros.
    EXPECT_EQ(lancamento.value(7).toString(), "123");
    EXPECT_EQ(lancamento.value(8).toDate(), Hoje().addDays(30));
    EXPECT_EQ(lancamento.value(9).toString(), "NFC");

    QSqlQuery parcelas(ambiente.Local());
    ASSERT_TRUE(
        parcelas.exec("SELECT NUMERO_PARCELA, VALOR, DATA_VENCIMENTO, DATA_EMISSAO, ID_CONTA_CAIXA, "
                      "ID_FIN_STATUS_PARCELA, ID_FIN_LANCAMENTO_RECEBER FROM FIN_PARCELA_RECEBER ORDER BY "
                      "NUMERO_PARCELA"));
    const QList<double> valores = {40, 30, 30};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(parcelas.next());
        EXPECT_EQ(parcelas.value(0).toInt(), i + 1);
        EXPECT_EQ(parcelas.value(1).toDouble(), valores[i]);
        EXPECT_EQ(parcelas.value(2).toDate(), Hoje().addDays(30).addMonths(i));
        EXPECT_EQ(parcelas.value(3).toDate(), Hoje());
        EXPECT_EQ(parcelas.value(4).toInt(), 1);
        EXPECT_EQ(parcelas.value(5).toInt(), 1);
        EXPECT_EQ(parcelas.value(6).toInt(), tela.IdLancamento());
    }
    EXPECT_FALSE(parcelas.next());
}

// Bad input: the message, nothing changed, nothing stored.
TEST_F(Parcelamento, EntradasRecusadas) {
    // Customer 2 on a 100,00 sale, with two installments of 50,00 to start from.
    IniciaVenda(100, 2);
    TFParcelamento tela(Dados(100));
    tela.FormShow();
    ASSERT_TRUE(tela.DefineQuantidadeParcelas(2));

    // Zero installments are refused.
    EXPECT_FALSE(tela.DefineQuantidadeParcelas(0));
    EXPECT_FALSE(tela.DefineQuantidadeParcelas(4)); // QUANTIDADE_MAXIMA_PARCELA is 3 in the demo
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "O número de parcelas não pode passar de 3.");
    // A first due date before today is refused.
    EXPECT_FALSE(tela.DefineVencimento(Hoje().addDays(-1)));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "O vencimento não pode ser anterior a hoje.");
    EXPECT_FALSE(tela.AlteraVencimento(1, Hoje().addDays(-1)));
    // Not a number, negative, or more than the 100,00 total: each is refused with the same
    // message.
    for (const QString texto : {"abc", "-1,00", "100,01"}) {
        EXPECT_FALSE(tela.AlteraValorParcela(0, texto));
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "O Valor Informado é Inválido!");
    }
    // The refusals left the count, the sum and the first value as they were.
    EXPECT_EQ(tela.QuantidadeParcelas(), 2);
    EXPECT_EQ(SomaParcelas(tela.Parcelas()), Currency(100.0));
    EXPECT_EQ(tela.Parcelas()[0].valor, Currency(50.0));

    // Changing the last installment leaves nothing to absorb the difference, so 50 + 10 no longer
    // sums to 100 and Confirma refuses.
    EXPECT_TRUE(tela.AlteraValorParcela(1, "10,00")); // the last: the sum no longer matches
    EXPECT_FALSE(tela.Confirma());
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "A soma das Parcelas difere do valor a parcelar!");

    // A valid later due date changes only that installment.
    EXPECT_TRUE(tela.AlteraVencimento(1, Hoje().addDays(45)));
    EXPECT_EQ(tela.Parcelas()[1].vencimento, Hoje().addDays(45));
    EXPECT_EQ(Linhas("FIN_LANCAMENTO_RECEBER"), 0);
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
}

TEST_F(Parcelamento, ClienteObrigatorio) {
    // No customer (0), or a name that is only blank, each make Confirma refuse.
    for (const auto& [cliente, nome] : std::vector<std::pair<int, QString>>{{0, "ALGUEM"}, {2, " "}}) {
        IniciaVenda(100, cliente);
        TFParcelamento::Dados dados = Dados(100);
        dados.nome = nome;
        TFParcelamento tela(dados);
        tela.FormShow();
        EXPECT_FALSE(tela.Confirma());
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Escolha um cliente para Parcelar!");
    }
    EXPECT_EQ(Linhas("FIN_LANCAMENTO_RECEBER"), 0);
}

TEST_F(Parcelamento, LiberacaoDoGerenteAcimaDoLimite) {
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_OPERADOR (ID, LOGIN, SENHA, NIVEL_AUTORIZACAO, LIBERA) "
                     "SELECT 3, 'supervisor', SENHA, 'S', 'NAO' FROM NFCE_OPERADOR WHERE ID = 2");
    struct Caso {
        QString login;
        QString mensagem; // empty: released
    };
    const QList<Caso> casos = {
        {"caixa", "Gerente - dados incorretos."}, // an operator, not a manager
        {"ninguem", "Gerente - dados incorretos."},
        {"supervisor", "Você não tem privilégios para executar esta operação"},
        {"gerente", {}},
    };
    // 600,00 is above the 500,00 limit of customer 2, so every Confirma asks for a release.
    IniciaVenda(600, 2); // Mariana's limit is 500,00
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        Gerente(c.login);
        TFParcelamento tela(Dados(600));
        tela.FormShow();
        // Only a manager with the release privilege lets Confirma succeed and store the
        // receivable.
        EXPECT_EQ(tela.Confirma(), c.mensagem.isEmpty());
        const auto& janelas = ambiente.interacao.janelas;
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(janelas.back().mensagem, "Cliente com Limite de Crédito Excedido...\r\nConsulte a "
                                               "Gerência para Efetuar a Liberação da "
                                               "Venda...");
            EXPECT_EQ(janelas.back().titulo, "Aviso do Sistema...");
        } else {
            EXPECT_EQ(ambiente.interacao.UltimaMensagem(), c.mensagem);
            EXPECT_TRUE(janelas.back().tituloVermelho);
        }
    }
    // Of all the attempts, only the one released by "gerente" stored a receivable.
    EXPECT_EQ(Linhas("FIN_LANCAMENTO_RECEBER"), 1);

    ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [](QObject& t) {
        static_cast<TFLoginGerenteSupervisor&>(t).Cancela();
        return int(Tela::mrCancel);
    };
    TFParcelamento tela(Dados(600));
    tela.FormShow();
    const int mensagens = int(ambiente.interacao.janelas.size());
    EXPECT_FALSE(tela.Confirma());
    // Cancelling the login shows only the limit notice, with no error on top, and stores nothing.
    EXPECT_EQ(int(ambiente.interacao.janelas.size()), mensagens + 1); // the limit notice only
    EXPECT_EQ(Linhas("FIN_LANCAMENTO_RECEBER"), 1);
}

TEST_F(Parcelamento, PagamentoAPrazoNaTelaDePagamento) {
    IniciaVenda(100.50, 2);
    ambiente.interacao.telas["TFParcelamento"] = [](QObject& t) {
        auto& tela = static_cast<TFParcelamento&>(t);
        EXPECT_EQ(tela.editNome, "MARIANA SOUZA LIMA");
        // 100,50 - 40,00 in cash leaves 60,50 to put on account, and the cash already received is
        // shown.
        EXPECT_EQ(tela.TextoValorParcelar(), "60,50");
        EXPECT_EQ(tela.ValorRecebido, "40,00");
        tela.DefineQuantidadeParcelas(2);
        tela.Confirma();
        return tela.ModalResult();
    };
    auto pagamento = AbrePagamento();
    Paga(*pagamento, "DINHEIRO", "40,00");
    Seleciona(*pagamento, "A PRAZO");
    // Leaving the combo on "A PRAZO" opens the installment screen. Its confirmation covers the
    // balance and concludes the sale.
    EXPECT_TRUE(pagamento->ComboTipoPagamentoExit());
    EXPECT_EQ(conclusoes, 1);

    EXPECT_EQ(Local("SELECT VALOR_A_RECEBER FROM FIN_LANCAMENTO_RECEBER").toDouble(), 60.50);
    QSqlQuery parcelas(ambiente.Local());
    ASSERT_TRUE(parcelas.exec("SELECT VALOR FROM FIN_PARCELA_RECEBER ORDER BY NUMERO_PARCELA"));
    QList<double> valores;
    while (parcelas.next())
        valores << parcelas.value(0).toDouble();
    // 60,50 in two: 30,25 rounds to 30, and the first takes 30,50.
    EXPECT_EQ(valores, (QList<double>{30.50, 30}));
    EXPECT_EQ(Local("SELECT VALOR FROM NFE_FORMA_PAGAMENTO WHERE ID_NFCE_TIPO_PAGAMENTO = 5").toDouble(),
              60.50);
    // A sale with an account payment is marked 1 in the header.
    EXPECT_EQ(Local("SELECT INDICADOR_FORMA_PAGAMENTO FROM NFE_CABECALHO").toInt(), 1);
}

TEST_F(Parcelamento, ParcelamentoCanceladoVoltaAoTipo) {
    IniciaVenda(50, 2);
    ambiente.interacao.telas["TFParcelamento"] = [](QObject& t) {
        static_cast<TFParcelamento&>(t).Cancela();
        return int(Tela::mrCancel);
    };
    auto pagamento = AbrePagamento();
    Seleciona(*pagamento, "A PRAZO");
    // A cancelled installment screen makes the combo's exit return false, with no line and no
    // receivable.
    EXPECT_FALSE(pagamento->ComboTipoPagamentoExit());
    EXPECT_EQ(pagamento->Foco(), "ComboTipoPagamento");
    EXPECT_EQ(pagamento->CDSValores().Quantidade(), 0);
    EXPECT_EQ(Linhas("FIN_LANCAMENTO_RECEBER"), 0);
}

} // namespace
