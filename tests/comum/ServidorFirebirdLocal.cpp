/*
 * Runs a private Firebird server for tests. The constructor reads the system SYSDBA password.
 * Inicia picks a free loopback port, launches the project's start script with the temporary folder
 * and that port, and polls the port until it accepts connections. The destructor stops the process
 * and kills it if it has not ended five seconds after termination was requested.
 */
#include "ServidorFirebirdLocal.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Listening on port 0 lets the system pick a free port. The port is released when the listener
// goes out of scope, so the server can take it.
int PortaLivre() {
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    return servidor.serverPort();
}

// Each attempt waits up to 500 ms to connect and sleeps 200 ms after a failure, until the deadline
// of `segundos` seconds runs out.
bool Responde(int porta, int segundos) {
    const QDeadlineTimer prazo(segundos * 1000);
    while (!prazo.hasExpired()) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(porta));
        if (s.waitForConnected(500))
            return true;
        QThread::msleep(200);
    }
    return false;
}

QString SenhaSistema() {
    QFile arquivo("/etc/firebird/3.0/SYSDBA.password");
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split('\n'))
        if (linha.startsWith("ISC_PASSWORD="))
            return linha.mid(13).remove('"').trimmed();
    return {};
}

} // namespace

ServidorFirebirdLocal::ServidorFirebirdLocal() : Senha(SenhaSistema()) {}

ServidorFirebirdLocal::~ServidorFirebirdLocal() {
    if (m_servidor.state() == QProcess::NotRunning)
        return;
    m_servidor.terminate();
    if (!m_servidor.waitForFinished(5000)) {
        m_servidor.kill();
        m_servidor.waitForFinished(5000);
    }
}

QString ServidorFirebirdLocal::Indisponivel() {
    if (!QFile::exists("/usr/sbin/firebird"))
        return "servidor Firebird não instalado (pacote firebird3.0-server)";
    if (SenhaSistema().isEmpty())
        return "senha do SYSDBA do sistema ilegível (/etc/firebird/3.0/SYSDBA.password)";
    return {};
}

bool ServidorFirebirdLocal::Inicia(int segundos) {
    porta = PortaLivre();
    m_servidor.setProcessChannelMode(QProcess::ForwardedChannels);
    m_servidor.start(QString(PDV_FONTES) + "/scripts/servidor-firebird.sh",
                     {pasta.path(), QString::number(porta)});
    return Responde(porta, segundos);
}
