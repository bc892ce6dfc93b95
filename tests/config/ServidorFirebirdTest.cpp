#include "AmbienteTeste.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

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

// A Firebird server on a free loopback port, with a lock folder of its own.
class ServidorFirebird : public ::testing::Test {
protected:
    void SetUp() override {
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
    void TearDown() override {
        if (servidor.state() == QProcess::NotRunning)
            return;
        servidor.terminate();
        if (!servidor.waitForFinished(5000)) {
            servidor.kill();
            servidor.waitForFinished(5000);
        }
    }
    QString Local(const QString& arquivo) const {
        return QString("localhost/%1:%2/%3").arg(porta).arg(pasta.path(), arquivo);
    }

    QString Senha;
    QTemporaryDir pasta;
    QProcess servidor;
    int porta = 0;
};

} // namespace

TEST_F(ServidorFirebird, CaixaConectaAoBalcaoNoServidor) {
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(Local("TALVORA.FDB")), Senha, {":/db/backoffice"});

    AmbienteTeste ambiente{AmbienteTeste::Dados::Vazio, false};
    ArquivoIni::Grava(ambiente.Pasta() + "Conexao.ini", "BancoDados", "Senha", Senha);
    QFile conn(ambiente.Pasta() + "Firebird_Balcao_conn.txt");
    ASSERT_TRUE(conn.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conn.write(("DriverName=Firebird\nHostName=localhost\nDatabase=" + Local("TALVORA.FDB") + "\n").toUtf8());
    conn.close();

    TFDataModuleConexao& dm = FDataModuleConexao();
    dm.ConectarBalcao("Firebird");
    ASSERT_TRUE(dm.ConexaoBalcao().isOpen());
    EXPECT_EQ(dm.ServidorBalcao, QString("localhost/%1").arg(porta));
    EXPECT_EQ(dm.LocalBancoLOG(), Local("LOG.FDB"));
    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT MON$DATABASE_NAME FROM MON$DATABASE").toString(),
              pasta.path() + "/TALVORA.FDB");
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPARAMETROS (QTDEDECIMAIS) VALUES (?)", {2});
    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT QTDEDECIMAIS FROM TBPARAMETROS").toInt(), 2);

    ArquivoIni::Grava(ambiente.Pasta() + "Conexao.ini", "BancoDados", "Senha", "errada");
    EXPECT_THROW(dm.ConectarBalcao("Firebird"), ErroBanco);
}
