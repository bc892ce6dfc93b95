#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares `sql` on `banco`, binds `valores` to its parameters in order and runs it,
// forward only. Throws ErroBanco with the driver's text when it fails.
QSqlQuery ExecutaSql(const QSqlDatabase& banco, const QString& sql, const QVariantList& valores = {});

// A column of the checkout's configuration (the first row of NFCE_CONFIGURACAO), trimmed;
// empty when it cannot be read. `coluna` is a column name written in the program.
QString ColunaConfiguracao(const QString& coluna);
