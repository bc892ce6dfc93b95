#include "ServidorFirebird.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

int PortaLivre() {
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    return servidor.serverPort();
}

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

// The SYSDBA password of the system's Firebird installation (empty when unreadable).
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

void ServidorFirebird::SetUp() {
    if (!QFile::exists("/usr/sbin/firebird"))
        GTEST_SKIP() << "servidor Firebird não instalado (pacote firebird3.0-server)";
    Senha = SenhaSistema();
    if (Senha.isEmpty())
        GTEST_SKIP() << "senha do SYSDBA do sistema ilegível (/etc/firebird/3.0/SYSDBA.password)";
    porta = PortaLivre();
    servidor.setProcessChannelMode(QProcess::ForwardedChannels);
    servidor.start(QString(PDV_FONTES) + "/scripts/servidor-firebird.sh",
                   {pasta.path(), QString::number(porta)});
    ASSERT_TRUE(Responde(porta, 90)) << "o servidor Firebird não subiu na porta " << porta;
}

void ServidorFirebird::TearDown() {
    if (servidor.state() == QProcess::NotRunning)
        return;
    servidor.terminate();
    if (!servidor.waitForFinished(5000)) {
        servidor.kill();
        servidor.waitForFinished(5000);
    }
}
