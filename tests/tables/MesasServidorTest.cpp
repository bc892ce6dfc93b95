/*
 * Concurrency tests against a Firebird server. Each test builds a fresh back-office database from
 * the scripts, then DuasEstacoes runs the same work in two threads at once, each thread on its own
 * named connection. Afterwards the checks read the results through the main connection banco,
 * which SetUp opens and TearDown drops before the base class tears down.
 */
#include "LinhasMesa.h"
#include "ServidorFirebird.h"
#include "config/BancoFirebird.h"
#include "tables/OperacoesMesa.h"

#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <functional>
#include <vector>

// Two stations on one back office served by a Firebird server: each thread opens a
// connection of its own and both work on the same rows at the same moment.
class MesasServidor : public ServidorFirebird {
protected:
    void SetUp() override {
        ServidorFirebird::SetUp();
        // Nothing is created once the base setup has skipped or failed the test.
        if (IsSkipped() || HasFatalFailure())
            return;
        local = LocalBanco::DeTexto(Local("TALVORA.FDB"));
        BancoFirebird::CriaBancoComScripts(local, Senha, {":/db/backoffice"}, false);
        banco = BancoFirebird::Abre("principal", local, Senha);
    }
    void TearDown() override {
        // The handle is released before removeDatabase, since Qt expects no live QSqlDatabase copy
        // of a connection that is being removed.
        banco = {};
        QSqlDatabase::removeDatabase("principal");
        ServidorFirebird::TearDown();
    }

    // Runs `trabalho(estacao, banco)` on two stations at once, each in its own thread.
    void DuasEstacoes(const std::function<void(int, const QSqlDatabase&)>& trabalho) {
        std::atomic<int> prontas{0};
        std::vector<QThread*> threads;
        for (int estacao = 0; estacao < 2; ++estacao) {
            threads.push_back(QThread::create([this, estacao, &prontas, &trabalho] {
                const QString nome = QString("estacao%1").arg(estacao);
                {
                    QSqlDatabase b = BancoFirebird::Abre(nome, local, Senha);
                    // Spin barrier: each thread counts itself only after its connection is open,
                    // then waits for the other, so the two runs of trabalho overlap instead of one
                    // finishing first.
                    ++prontas;
                    while (prontas < 2)
                        QThread::yieldCurrentThread();
                    trabalho(estacao, b);
                    // The inner scope destroys b before removeDatabase below, so the named
                    // connection is no longer held when it is removed.
                    b.close();
                }
                QSqlDatabase::removeDatabase(nome);
            }));
            threads.back()->start();
        }
        for (QThread* t : threads) {
            // A thread still running after two minutes fails the test.
            EXPECT_TRUE(t->wait(120000));
            delete t;
        }
    }

    int Conta(const QString& sql) {
        QSqlQuery q(banco);
        EXPECT_TRUE(q.exec(sql));
        // Returns -1 when the query yields no row, a value that none of the count checks expects.
        return q.next() ? q.value(0).toInt() : -1;
    }

    LocalBanco local;
    QSqlDatabase banco;
};

TEST_F(MesasServidor, DuasEstacoesNuncaRecebemOMesmoNumeroDePreVenda) {
    constexpr int PorEstacao = 30;
    std::vector<int> numeros[2];
    std::atomic<int> erros{0};
    DuasEstacoes([&](int estacao, const QSqlDatabase& b) {
        for (int i = 0; i < PorEstacao; ++i) {
            try {
                numeros[estacao].push_back(OperacoesMesa::ProximoNumeroPreVenda(b));
            } catch (const std::exception&) {
                ++erros;
            }
        }
    });
    EXPECT_EQ(erros, 0);
    QSet<int> todos;
    for (const auto& lista : numeros)
        for (int n : lista)
            todos.insert(n);
    // 60 distinct values whose maximum is 60 means the numbers ran from 1 to 60 with no repeat and
    // no gap. The single counter row must also end at 60.
    EXPECT_EQ(todos.size(), 2 * PorEstacao);
    EXPECT_EQ(*std::max_element(todos.begin(), todos.end()), 2 * PorEstacao);
    EXPECT_EQ(Conta("SELECT NUMERO FROM TBNUMVENDA"), 2 * PorEstacao);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TBNUMVENDA"), 1);
}

TEST_F(MesasServidor, DoisFechamentosDaMesmaMesaFazemUmaSoPreVenda) {
    constexpr int Mesas = 8;
    for (int mesa = 1; mesa <= Mesas; ++mesa)
        for (int i = 0; i < 5; ++i)
            InsereLinha(banco, {.mesa = mesa, .valor = 10.0 + i});
    std::atomic<int> fechadas{0}, recusadas{0}, outrosErros{0};
    // Both stations try to close every one of the 8 tables. For each table one close must succeed
    // and the other must be refused with ErroMesa, giving 8 and 8.
    DuasEstacoes([&](int, const QSqlDatabase& b) {
        for (int mesa = 1; mesa <= Mesas; ++mesa) {
            try {
                OperacoesMesa::FechaMesa(b, mesa, {}, Currency(10.0), QDate(2026, 12, 15), "20:00:00");
                ++fechadas;
            } catch (const ErroMesa&) {
                ++recusadas;
            } catch (...) {
                ++outrosErros;
            }
        }
    });
    EXPECT_EQ(fechadas, Mesas);
    EXPECT_EQ(recusadas, Mesas);
    EXPECT_EQ(outrosErros, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO"), Mesas);
    EXPECT_EQ(Conta("SELECT COUNT(DISTINCT MESA) FROM PRE_VENDA_CABECALHO"), Mesas);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM PRE_VENDA_DETALHE"), Mesas * 5);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE STATUS='A'"), 0);
    // every header carries exactly the sum of its own details
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO C WHERE C.VALOR <> "
              "(SELECT SUM(D.VALOR_TOTAL) FROM PRE_VENDA_DETALHE D WHERE D.ID_PRE_VENDA_CABECALHO=C.ID)"),
        0);
}
