/*
 * Two helpers over Qt SQL: ExecutaSql turns a failed prepare or run into ErroBanco, while
 * ColunaConfiguracao reads one configuration value and turns any failure into an empty string.
 */
#include "config/ConsultaSql.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QSqlError>

QSqlQuery ExecutaSql(const QSqlDatabase& banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw ErroBanco(consulta.lastError().text().toStdString());
    // Values bind by position from 0, the first value to the first placeholder.
    for (int i = 0; i < valores.size(); ++i)
        consulta.bindValue(i, valores[i]);
    if (!consulta.exec())
        throw ErroBanco(consulta.lastError().text().toStdString());
    return consulta;
}

QString ColunaConfiguracao(const QString& coluna) {
    QSqlQuery consulta(FDataModuleConexao().Conexao());
    // FIRST 1 with ORDER BY ID reads the row with the lowest ID; a failed query or an empty table
    // gives an empty string.
    if (!consulta.exec("SELECT FIRST 1 " + coluna + " FROM NFCE_CONFIGURACAO ORDER BY ID") ||
        !consulta.next())
        return {};
    return consulta.value(0).toString().trimmed();
}
