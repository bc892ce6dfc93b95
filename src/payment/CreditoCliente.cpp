#include "payment/CreditoCliente.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QSqlQuery>

namespace {

// Open receivables of the customer: what is left of each after the amounts received
// and the credits against it (each term as NUMERIC(12,2)), and what it still counts
// for the open total (received amounts plus the credits it gave).
const char* const SqlAbertos =
    "SELECT R.VENCIMENTO, "
    "CAST(R.VALOR AS NUMERIC(12,2)) "
    " - CAST(COALESCE((SELECT SUM(X.VALORREC) FROM TBCONTASRECEBIDAS X WHERE X.IDCRECEBER = R.ID), 0) "
    "   AS NUMERIC(12,2)) "
    " - CAST(COALESCE((SELECT SUM(X.CREDITO) FROM TBCONTASRECEBIDAS X WHERE X.IDCRECEBER = R.ID), 0) "
    "   AS NUMERIC(12,2)) AS SALDO, "
    "R.VALOR - (COALESCE((SELECT SUM(X.VALORREC) FROM TBCONTASRECEBIDAS X WHERE X.IDCRECEBER = R.ID), 0) "
    " + COALESCE((SELECT SUM(X.CREDITO) FROM TBCONTASRECEBIDAS X WHERE X.IDCREDITO = R.ID), 0)) AS ABERTO "
    "FROM TBCONTASRECEBER R WHERE R.CODCLIENTE = :p1";

QSqlQuery Executa(const QString& sql, const QVariant& idCliente) {
    return ExecutaSql(FDataModuleConexao().ConexaoBalcao(), sql, {idCliente});
}

// Two decimals through the text, as the amounts are compared.
double DuasCasas(double valor) {
    return LeNumero(FormatFloat("0.00", valor));
}

} // namespace

bool VerificaLimiteCredito(const QString& idCliente, const QString& valor) {
    const double compra = LeNumero(valor);
    bool numerico = false;
    const int id = idCliente.trimmed().toInt(&numerico);
    if (!numerico)
        return false;

    const QDate hoje = GetRelogio().Hoje();
    QDate maisAntigo = hoje;
    double aberto = 0;
    QSqlQuery abertos = Executa(SqlAbertos, id);
    while (abertos.next()) {
        if (abertos.value("SALDO").toDouble() <= 0.01)
            continue;
        aberto += abertos.value("ABERTO").toDouble();
        const QDate vencimento = abertos.value("VENCIMENTO").toDate();
        if (vencimento.isValid() && vencimento < maisAntigo)
            maisAntigo = vencimento;
    }

    QSqlQuery cliente =
        Executa("SELECT LIMITECREDITO AS TOTAL, ATIVO, PREFERENCIAL FROM TBCLIENTES WHERE ID = :p1", id);
    double limite = 0;
    QString ativo;
    int preferencial = 0;
    if (cliente.next()) {
        limite = cliente.value("TOTAL").toDouble();
        ativo = cliente.value("ATIVO").toString().trimmed();
        preferencial = cliente.value("PREFERENCIAL").toInt();
    }
    if (preferencial == 1)
        return true;
    return DuasCasas(limite) >= DuasCasas(aberto + compra) && maisAntigo.daysTo(hoje) <= 30 && ativo == "SIM";
}
