/*
 * Tests how the controller inserts a receivable together with its installments in two-tier mode.
 * The tests check three things: the header and installments are written and linked by the
 * generated key, a failing installment leaves neither table with rows, and the same insert works
 * when called by controller and method name. Each test starts from the fixed receivable built by
 * Lancamento(), and the final SUM and COUNT checks rely on the tables starting empty.
 */
#include "AmbienteTeste.h"
#include "config/BancoFirebird.h"
#include "persistence/TController.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TFinLancamentoReceberController.h"

namespace {

class LancamentoReceber : public TesteComBanco {
protected:
    // With two tiers the controller calls run against the local database, which Inteiro queries,
    // instead of going over HTTP as in the three-tier tests.
    void SetUp() override { GetSessao().Camadas = 2; }

    // Runs a scalar query on the local database and converts the single value to int, so it is
    // meant for COUNT-style queries.
    int Inteiro(const QString& sql, const QVariantList& valores = {}) {
        return ambiente.Valor(ambiente.Local(), sql, valores).toInt();
    }

    // A receivable of 100,00 in three installments of a month each.
    static TFinLancamentoReceberVO Lancamento() {
        TFinLancamentoReceberVO lancamento;
        lancamento.IdFinDocumentoOrigem = 1;
        lancamento.IdCliente = 7;
        lancamento.QuantidadeParcela = 3;
        lancamento.ValorTotal = lancamento.ValorAReceber = 100;
        lancamento.DataLancamento = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        lancamento.NumeroDocumento = "1234";
        lancamento.PrimeiroVencimento = QDateTime(QDate(2026, 4, 5), QTime(0, 0));
        lancamento.CodigoModuloLcto = "NFC";
        // 33.33 + 33.33 + 33.34 = 100.00, so the installments add up to ValorTotal, which is what
        // the SUM check at the end of the first test expects.
        const double valores[] = {33.33, 33.33, 33.34};
        for (int numero = 1; numero <= 3; ++numero) {
            auto& parcela =
                lancamento.ListaParcelaReceberVO.Adiciona(std::make_unique<TFinParcelaReceberVO>());
            parcela.IdContaCaixa = 1;
            parcela.IdFinStatusParcela = 1;
            parcela.NumeroParcela = numero;
            parcela.DataEmissao = lancamento.DataLancamento;
            // numero 1, 2 and 3 give months 4, 5 and 6, so the first installment falls on
            // PrimeiroVencimento and the others a month apart.
            parcela.DataVencimento = QDateTime(QDate(2026, 3 + numero, 5), QTime(0, 0));
            parcela.Valor = valores[numero - 1];
        }
        return lancamento;
    }
};

TEST_F(LancamentoReceber, GravaOLancamentoComAsParcelas) {
    TFinLancamentoReceberVO lancamento = Lancamento();
    const int chave = TFinLancamentoReceberController::Insere(lancamento);

    // Insere both returns the generated key and writes it into the object it was given.
    EXPECT_EQ(lancamento.Id, chave);
    EXPECT_EQ(
        Inteiro("SELECT COUNT(*) FROM FIN_LANCAMENTO_RECEBER WHERE ID = ? AND NUMERO_DOCUMENTO = '1234'",
                {chave}),
        1);
    const auto lido = TFinLancamentoReceberController::ConsultaObjeto(Filtro::Igual("ID", chave));
    ASSERT_NE(lido, nullptr);
    ASSERT_EQ(lido->ListaParcelaReceberVO.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const TFinParcelaReceberVO& gravada = lido->ListaParcelaReceberVO[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(gravada.IdFinLancamentoReceber, chave);
        // Insere fills in each installment's Id in the caller's list as well, and the read-back
        // list comes in insert order.
        EXPECT_EQ(gravada.Id, lancamento.ListaParcelaReceberVO[i].Id);
        EXPECT_EQ(gravada.NumeroParcela, lancamento.ListaParcelaReceberVO[i].NumeroParcela);
        EXPECT_EQ(gravada.DataVencimento.date(), QDate(2026, 4 + int(i), 5));
        EXPECT_DOUBLE_EQ(gravada.Valor, lancamento.ListaParcelaReceberVO[i].Valor);
    }
    EXPECT_DOUBLE_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT SUM(VALOR) FROM FIN_PARCELA_RECEBER").toDouble(), 100.0);
}

TEST_F(LancamentoReceber, ParcelaRecusadaNaoDeixaNadaGravado) {
    TFinLancamentoReceberVO lancamento = Lancamento();
    // The third installment is written after the header and the first two, so the empty tables
    // afterwards show that the earlier rows were undone too.
    lancamento.ListaParcelaReceberVO[2].BoletoNossoNumero = QString(300, '9'); // wider than the column
    EXPECT_THROW(TFinLancamentoReceberController::Insere(lancamento), ErroBanco);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FIN_LANCAMENTO_RECEBER"), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FIN_PARCELA_RECEBER"), 0);
}

TEST_F(LancamentoReceber, InserePeloNomeDoController) {
    TFinLancamentoReceberVO lancamento = Lancamento();
    // The object goes in as a TVO pointer, so the Id assigned by Insere lands in lancamento
    // itself.
    TController::ExecutarMetodo(TFinLancamentoReceberController::Nome, "Insere", "Objeto", "POST",
                                {QVariant::fromValue<TVO*>(&lancamento)});
    EXPECT_GT(lancamento.Id, 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FIN_PARCELA_RECEBER WHERE ID_FIN_LANCAMENTO_RECEBER = ?",
                      {lancamento.Id}),
              3);
}

} // namespace
