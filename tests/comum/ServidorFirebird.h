#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A Firebird server on a free loopback port, with a lock folder of its own. Tests are
// skipped where the server package or the system's SYSDBA password is missing.
class ServidorFirebird : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // "localhost/PORT:FOLDER/arquivo": a database in the server's temporary folder.
    QString Local(const QString& arquivo) const {
        return QString("localhost/%1:%2/%3").arg(porta).arg(pasta.path(), arquivo);
    }

    QString Senha;
    QTemporaryDir pasta;
    QProcess servidor;
    int porta = 0;
};
