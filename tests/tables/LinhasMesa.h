/*
 * Test helper that writes one open order line straight into TBCOMANDA_DETALHE for the table tests,
 * filling the other required columns with fixed values and reading back the generated ID.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

// One order line for the fixtures of the table tests, with the columns that matter here.
struct LinhaMesa {
    int mesa = 1;
    QString codigo = "101";
    QString produto = "PIZZA";
    double qtde = 1;
    double valor = 10;
    double acrescimo = 0;
    QString status = "A";
    QString cancelado = "N";
    QString bloqueado = "NAO";
    QString unidade = "UN";
    QString icms = "NN";
    int vendedor = 1;
    QString taxa = "";
};

// Inserts the line and returns its ID.
inline int InsereLinha(const QSqlDatabase& banco, const LinhaMesa& l) {
    QSqlQuery q(banco);
    q.prepare(
        "INSERT INTO TBCOMANDA_DETALHE (MESA, DATA, HORA, ITEM, ID_COMANDA, TIPO_COMANDA, COMANDA, "
        "ID_VENDEDOR, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, CODGRUPO, QTDE, VALOR, TOTAL, "
        "ACRESCIMO, STATUS, CANCELADO, BLOQUEADO, SEL, MEIAPIZZA, IDPIZZA, PROMO, NOME, TAXA) "
        "VALUES (?, CURRENT_DATE, '12:00:00', 0, 0, 'MESA', 0, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, "
        "'S', 'NAO', 0, 'N', '', ?) RETURNING ID");
    // The order must follow the placeholders: codigo fills both CODIGO_INTERNO and GTIN, and TOTAL
    // is qtde × valor, so 2 × 6.5 gives 13, with acrescimo stored apart.
    const QVariantList valores{l.mesa,      l.vendedor, l.codigo,    l.codigo,    l.produto,
                               l.unidade,   l.icms,     l.qtde,      l.valor,     l.qtde * l.valor,
                               l.acrescimo, l.status,   l.cancelado, l.bloqueado, l.taxa};
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    // A failed insert marks the test as failed but lets it go on, and the caller gets ID 0.
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return 0;
    }
    return q.value(0).toInt();
}
