/*
 * Hands out document numbers from the first NFE_NUMERO row. Inside one transaction the counter is
 * raised by UPDATE ... RETURNING, and raised again while a sale of the row's series, or a
 * receivable, already holds the number. Executa runs every raw statement on the local connection
 * and turns a failure into ErroBanco. On an empty table the row is created instead of advanced.
 */
#include "persistence/controller/TNfeNumeroController.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The row with the smallest key is the single counter that every statement here reads and
// advances.
const QString PrimeiraLinha = "ID = (SELECT MIN(ID) FROM NFE_NUMERO)";

// Values bind to the ? placeholders in order. The query comes back positioned before its first
// row, so callers must call next.
QSqlQuery Executa(const QString& sql, const QVariantList& valores) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(sql);
    for (const QVariant& valor : valores)
        q.addBindValue(valor);
    if (!q.exec())
        throw ErroBanco(q.lastError().text().toStdString());
    return q;
}

} // namespace

bool TNfeNumeroController::NumeroEmUso(const QString& serie, qint64 numero, int exceto) {
    QSqlQuery q = Executa("SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE SERIE = ? AND NUMERO = ? AND ID <> ?",
                          {serie, QString::number(numero).rightJustified(9, '0'), exceto});
    if (q.next())
        return true;
    // Receivables name their sale by the number it had when they were made.
    q = Executa("SELECT FIRST 1 ID FROM FIN_LANCAMENTO_RECEBER WHERE NUMERO_DOCUMENTO = ?",
                {QString::number(numero)});
    // A receivable counts as a holder only when no sale is excepted.
    return exceto == 0 && q.next();
}

qint64 TNfeNumeroController::AvancaNumeroLivre(const QString& serie) {
    // Each pass uses up one number, and the loop ends at the first number that is not in use.
    for (;;) {
        QSqlQuery q = Executa("UPDATE NFE_NUMERO SET NUMERO = COALESCE(NUMERO, 0) + 1 WHERE " +
                                  PrimeiraLinha + " RETURNING NUMERO",
                              {});
        // No returned row means there was no counter row to advance.
        if (!q.next())
            throw ErroBanco("Não foi possível reservar o número do documento");
        const qint64 numero = q.value(0).toLongLong();
        if (!NumeroEmUso(serie, numero))
            return numero;
    }
}

std::unique_ptr<TNfeNumeroVO> TNfeNumeroController::ConsultaObjeto(const Filtro&) {
    // The first call creates the counter row and answers it as stored, without advancing it.
    if (TVornORM::SelectMax("NFE_NUMERO") <= 0) {
        TNfeNumeroVO numero;
        numero.Serie = "001";
        numero.Numero = 1;
        numero.IdEmpresa = 1;
        const int chave = TVornORM::Inserir(numero);
        return TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro::Igual("ID", chave), true);
    }
    // The update locks the row until the commit, so concurrent draws wait for each other.
    Transacao transacao(FDataModuleConexao().Conexao());
    QSqlQuery serie = Executa("SELECT SERIE FROM NFE_NUMERO WHERE " + PrimeiraLinha, {});
    AvancaNumeroLivre(serie.next() ? serie.value(0).toString() : QString());
    // Read inside the transaction, so the row already shows the number just reserved.
    auto numero = TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro(PrimeiraLinha), true);
    transacao.Confirma();
    return numero;
}
