/*
 * Pins down the installment arithmetic in GeraParcelas, RedistribuiParcelas and SomaParcelas. Each
 * installment gets the total divided by the count, rounded to whole reais half to even, and the
 * first takes whatever is left so the sum always matches. Due dates step by calendar months from
 * the first. Redistribution spreads what is left after an edited installment over the ones after
 * it, and refuses a value that would pass the total.
 */
#include "payment/Parcelas.h"

#include <gtest/gtest.h>

namespace {

// Turns installments into plain doubles so that whole lists compare in one expectation.
QList<double> Valores(const QList<Parcela>& parcelas) {
    QList<double> valores;
    for (const Parcela& p : parcelas)
        valores << p.valor.ToDouble();
    return valores;
}

TEST(Parcelas, ReaisInteirosComRestoNaPrimeira) {
    struct Caso {
        double valor;
        int quantidade;
        QList<double> esperado;
    };
    const QList<Caso> casos = {
        {100.00, 3, {34, 33, 33}}, {100.50, 2, {50.50, 50}},
        {100.00, 1, {100}},        {10.00, 4, {4, 2, 2, 2}}, // 2,50 rounds to the even 2
        {14.00, 4, {2, 4, 4, 4}}, // 3,50 rounds to the even 4, the first takes what is left
        {1.00, 3, {1, 0, 0}},      {250.99, 5, {50.99, 50, 50, 50, 50}},
    };
    for (const Caso& c : casos) {
        const QList<Parcela> parcelas = GeraParcelas(Currency(c.valor), c.quantidade, QDate(2026, 4, 4));
        SCOPED_TRACE(c.valor);
        SCOPED_TRACE(c.quantidade);
        EXPECT_EQ(Valores(parcelas), c.esperado);
        EXPECT_EQ(SomaParcelas(parcelas), Currency(c.valor));
        for (int i = 0; i < parcelas.size(); ++i)
            EXPECT_EQ(parcelas[i].numero, i + 1);
    }
    // Zero installments give an empty list.
    EXPECT_TRUE(GeraParcelas(Currency(10.00), 0, QDate(2026, 4, 4)).isEmpty());
}

TEST(Parcelas, VencimentosEmMesesDeCalendario) {
    const QList<Parcela> parcelas = GeraParcelas(Currency(400.0), 4, QDate(2026, 1, 31));
    EXPECT_EQ(parcelas[0].vencimento, QDate(2026, 1, 31));
    // A start on the 31st clamps to the last day of shorter months and returns to the 31st when
    // the month has one.
    EXPECT_EQ(parcelas[1].vencimento, QDate(2026, 2, 28));
    EXPECT_EQ(parcelas[2].vencimento, QDate(2026, 3, 31));
    EXPECT_EQ(parcelas[3].vencimento, QDate(2026, 4, 30));
}

TEST(Parcelas, RedistribuicaoDoQueSobra) {
    const Currency total(100.0);
    QList<Parcela> parcelas = GeraParcelas(total, 3, QDate(2026, 4, 4));
    RedistribuiParcelas(parcelas, 0, Currency(40.0), total);
    EXPECT_EQ(Valores(parcelas), (QList<double>{40, 30, 30}));

    // 61 left over two: 30,50 each rounds to the even 30, the changed one takes the real.
    RedistribuiParcelas(parcelas, 0, Currency(39.0), total);
    EXPECT_EQ(Valores(parcelas), (QList<double>{40, 30, 30}));

    RedistribuiParcelas(parcelas, 1, Currency(60.0), total);
    // 100 - 40 - 60 leaves 0 for the last.
    EXPECT_EQ(Valores(parcelas), (QList<double>{40, 60, 0}));

    RedistribuiParcelas(parcelas, 1, Currency(50.0), total);
    EXPECT_EQ(Valores(parcelas), (QList<double>{40, 50, 10}));

    // The last one: nothing follows, the sum no longer matches.
    RedistribuiParcelas(parcelas, 2, Currency(5.0), total);
    EXPECT_EQ(Valores(parcelas), (QList<double>{40, 50, 5}));
    EXPECT_NE(SomaParcelas(parcelas), total);
}

TEST(Parcelas, ValorQuePassaDoTotalRecusado) {
    const Currency total(100.0);
    QList<Parcela> parcelas = GeraParcelas(total, 3, QDate(2026, 4, 4));
    const QList<Parcela> antes = parcelas;
    try {
        // 34 + 70 = 104 passes the 100,00 total, so ErroParcelamento is thrown.
        RedistribuiParcelas(parcelas, 1, Currency(70.0), total);
        FAIL() << "aceitou parcelas acima do total";
    } catch (const ErroParcelamento& erro) {
        EXPECT_EQ(erro.Mensagem(), QString("O Valor Informado é Inválido!"));
    }
    // The refused edit changed no installment.
    EXPECT_EQ(Valores(parcelas), Valores(antes));
}

} // namespace
