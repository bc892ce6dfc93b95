#include "config/ConsultaSql.h"

#include "config/BancoFirebird.h"

#include <QSqlError>

QSqlQuery ExecutaSql(const QSqlDatabase& banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw ErroBanco(consulta.lastError().text().toStdString());
    for (int i = 0; i < valores.size(); ++i)
        consulta.bindValue(i, valores[i]);
    if (!consulta.exec())
        throw ErroBanco(consulta.lastError().text().toStdString());
    return consulta;
}
