/*
 * Totals a cash session from the local database. Soma adds the supply and withdrawal rows. Calcula
 * walks the issued sales' payment lines in sale order, takes each sale's change off once and
 * groups the amounts by payment type. Consulta runs every query with the session id bound as :p1
 * and throws ErroBanco when one fails.
 */
#include "cash/ResumoMovimento.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlQuery Consulta(const QString& sql, int idMovimento) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(sql);
    q.bindValue(":p1", idMovimento);
    if (!q.exec())
        throw ErroBanco(q.lastError().text().toStdString());
    return q;
}

double Soma(const QString& tabela, int idMovimento) {
    QSqlQuery q = Consulta("SELECT COALESCE(SUM(VALOR),0) FROM " + tabela + " WHERE ID_NFCE_MOVIMENTO=:p1",
                           idMovimento);
    // COALESCE makes the sum 0 when the session has no rows, so the query still returns one row to
    // read.
    return q.next() ? q.value(0).toDouble() : 0;
}

} // namespace

bool FormaDeGaveta(const QString& descricao) {
    return descricao.contains("DINHEIRO") || descricao.contains("CHEQUE");
}

// Each issued sale gives back its change once: from its first cash or cheque
// payment, whatever number of payment lines it has.
ResumoMovimento ResumoMovimento::Calcula(int idMovimento, bool porDescricao) {
    ResumoMovimento r;
    r.suprimento = Soma("NFCE_SUPRIMENTO", idMovimento);
    r.sangria = Soma("NFCE_SANGRIA", idMovimento);

    QSqlQuery q = Consulta("SELECT C.ID AS VENDA, COALESCE(C.TROCO,0) AS TROCO, T.ID, T.DESCRICAO, P.VALOR "
                           "FROM NFE_CABECALHO C "
                           "INNER JOIN NFE_FORMA_PAGAMENTO P ON (C.ID=P.ID_NFE_CABECALHO) "
                           "INNER JOIN NFCE_TIPO_PAGAMENTO T ON (P.ID_NFCE_TIPO_PAGAMENTO = T.ID) "
                           "WHERE C.STATUS_NOTA=3 AND C.ID_NFCE_MOVIMENTO=:p1 ORDER BY C.ID, P.ID",
                           idMovimento);
    QMap<QString, LinhaFormaPagamento> linhas; // by description, then id
    int vendaComTroco = 0;
    while (q.next()) {
        const QString descricao = q.value("DESCRICAO").toString();
        const int id = porDescricao ? 0 : q.value("ID").toInt();
        // The NUL character between description and id keeps "CARTAO" apart from and before
        // "CARTAO X". The id is compared as text, so id 10 sorts before id 9.
        const QString chave = descricao + QChar(0) + QString::number(id);
        LinhaFormaPagamento& linha = linhas[chave];
        linha.id = id;
        linha.descricao = descricao;
        double valor = q.value("VALOR").toDouble();
        const int venda = q.value("VENDA").toInt();
        // Rows come ordered by sale, so vendaComTroco marks the sale whose change was already
        // taken. Example: sale 7 with change 5 pays DINHEIRO 50 then CHEQUE 20. That gives 45 and
        // 20, so dinheiro and totalVenda each grow by 65.
        if (FormaDeGaveta(descricao) && venda != vendaComTroco) {
            valor -= q.value("TROCO").toDouble();
            vendaComTroco = venda;
        }
        linha.valor += valor;
        if (FormaDeGaveta(descricao))
            r.dinheiro += valor;
        r.totalVenda += valor;
    }
    r.formas = linhas.values();
    return r;
}
