/*
 * Runs the counter connection against a real server started for the test. The database is created
 * on that server from the back-office scripts, the password goes into Conexao.ini, and the
 * location goes into the counter connection file. The module must connect, derive the server with
 * its port and the LOG location, and reject a wrong password with ErroBanco.
 */
#include "ServidorFirebird.h"
#include "AmbienteTeste.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QFile>
#include <QSqlQuery>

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
    // The monitoring table confirms that the open database is the file in the server's temporary
    // folder.
    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT MON$DATABASE_NAME FROM MON$DATABASE").toString(),
              pasta.path() + "/TALVORA.FDB");
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPARAMETROS (QTDEDECIMAIS) VALUES (?)", {2});
    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT QTDEDECIMAIS FROM TBPARAMETROS").toInt(), 2);

    ArquivoIni::Grava(ambiente.Pasta() + "Conexao.ini", "BancoDados", "Senha", "errada");
    EXPECT_THROW(dm.ConectarBalcao("Firebird"), ErroBanco);
}
