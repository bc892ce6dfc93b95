#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the system's installation on a free loopback port, with a lock folder
// of its own (scripts/servidor-firebird.sh); ended with the object. Shared by the server tests
// and the benchmarks.
class ServidorFirebirdLocal {
public:
    ~ServidorFirebirdLocal();
    // Why no server can run here (package missing, SYSDBA password unreadable); empty when it can.
    static QString Indisponivel();
    // Starts the server and waits until it answers; false when it did not within `segundos`.
    bool Inicia(int segundos);
    // "localhost/PORT:FOLDER/arquivo": a database in the server's temporary folder.
    QString Local(const QString& arquivo) const {
        return QString("localhost/%1:%2/%3").arg(porta).arg(pasta.path(), arquivo);
    }

    // The SYSDBA password of the system's Firebird installation (empty when unreadable).
    const QString Senha;
    QTemporaryDir pasta;
    int porta = 0;

    ServidorFirebirdLocal();

private:
    QProcess m_servidor;
};
