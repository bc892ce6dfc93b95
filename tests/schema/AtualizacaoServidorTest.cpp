// The update of start-up on a local database kept on a Firebird server: the structure it
// lost is restored from the reference beside the program, the data stays, the version is
// recorded and the corrections run once; a second pass does nothing.
#include "AmbienteTeste.h"
#include "ServidorFirebird.h"

#include "app/TFSplash.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"
#include "schema/AtualizacaoBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs each statement on the open connection. A failure adds its error text in angle brackets, a
// SELECT adds the trimmed first column of its first row (or "<nenhuma>" when there are no rows),
// and other statements add nothing. A batch whose statements all succeed therefore returns an
// empty list.
QStringList Consulta(QSqlDatabase banco, const QStringList& comandos) {
    QStringList resultados;
    for (const QString& sql : comandos) {
        QSqlQuery q(banco);
        if (!q.exec(sql))
            resultados << "<" + q.lastError().text() + ">";
        else if (q.isSelect())
            resultados << (q.next() ? q.value(0).toString().trimmed() : QString("<nenhuma>"));
    }
    return resultados;
}

TEST_F(ServidorFirebird, AtualizacaoRestauraOBancoLocalNoServidor) {
    AmbienteTeste ambiente{AmbienteTeste::Dados::Demo, false};
    // The demo database is copied into the server's folder, where the connection file sends the
    // module.
    ASSERT_TRUE(QFile::copy(ambiente.CaminhoLocal(), pasta.filePath("SAT.FDB")));
    const QString referencia = ambiente.Pasta() + "ATUALIZACAO/SAT.FDB";
    QDir().mkpath(ambiente.Pasta() + "ATUALIZACAO");
    // Reference database shipped beside the program binary, copied into the installation and named
    // in Atualizacao.ini as BancoReferencia.
    ASSERT_TRUE(QFile::copy(QFileInfo(PDV_PROGRAMA).absolutePath() + "/ATUALIZACAO/SAT.FDB", referencia));
    ArquivoIni::Grava(ambiente.Pasta() + "Atualizacao.ini", "Atualizacao", "BancoReferencia", referencia);
    ArquivoIni::Grava(ambiente.Pasta() + "Conexao.ini", "BancoDados", "Senha", Senha);
    {
        QFile conn(ambiente.Pasta() + "Firebird_DBExpress_conn.txt");
        ASSERT_TRUE(conn.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conn.write(("DriverName=Firebird\nHostName=localhost\nDatabase=" + Local("SAT.FDB") + "\n").toUtf8());
    }
    TFDataModuleConexao& dm = FDataModuleConexao();
    dm.Conectar("Firebird");
    // MON$DATABASE_NAME proves the open database is the copy in the server's folder, not the file
    // in the installation.
    ASSERT_EQ(Consulta(dm.Conexao(), {"SELECT MON$DATABASE_NAME FROM MON$DATABASE"}),
              QStringList{pasta.filePath("SAT.FDB")});

    const QStringList antes =
        Consulta(dm.Conexao(), {"SELECT COUNT(*) FROM NFCE_OPERADOR", "SELECT LIST(LOGIN) FROM NFCE_OPERADOR",
                                "SELECT COUNT(*) FROM NFCE_CONFIGURACAO"});
    // Drops a table, a column and two indexes, deletes every version row and clears the F8 flags;
    // an empty result means each statement ran.
    ASSERT_EQ(Consulta(dm.Conexao(),
                       {"DROP TABLE CANCELADOS", "DROP INDEX IX_NFE_CABECALHO_13",
                        "ALTER TABLE NFE_CABECALHO DROP CODIGO_NUMERICO", "DROP INDEX IX_NFE_CABECALHO_14",
                        "DELETE FROM VERSAO", "UPDATE NFCE_OPERADOR SET F8='NAO', MFF8='NAO'"}),
              QStringList());

    TFSplash splash;
    // True because an update was performed; the second pass below returns false once the version
    // is current.
    EXPECT_TRUE(AtualizaBanco(splash));
    ASSERT_TRUE(dm.Conexao().isOpen());
    // Expected: CANCELADOS back and empty, the column back, three indexes including CANCELADOS'
    // own, one version row with the current version and SIM twice, and every F8/MFF8 set to SIM.
    EXPECT_EQ(
        Consulta(dm.Conexao(),
                 {"SELECT COUNT(*) FROM CANCELADOS",
                  "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='NFE_CABECALHO' AND "
                  "RDB$FIELD_NAME='CODIGO_NUMERICO'",
                  "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IX_NFE_CABECALHO_13', "
                  "'IX_NFE_CABECALHO_14', 'IX_CANCELADOS_55')",
                  "SELECT VBANCO || PERMISSAO || PERM8 FROM VERSAO", "SELECT COUNT(*) FROM VERSAO",
                  "SELECT MIN(F8) || MAX(F8) || MIN(MFF8) FROM NFCE_OPERADOR"}),
        (QStringList{"0", "1", "3", QString(PDV_VERSAO) + "SIMSIM", "1", "SIMSIMSIM"}));
    EXPECT_EQ(
        Consulta(dm.Conexao(), {"SELECT COUNT(*) FROM NFCE_OPERADOR", "SELECT LIST(LOGIN) FROM NFCE_OPERADOR",
                                "SELECT COUNT(*) FROM NFCE_CONFIGURACAO"}),
        antes);

    // Up to date: nothing compared, nothing corrected again.
    Consulta(dm.Conexao(), {"UPDATE NFCE_OPERADOR SET F8='NAO'"});
    EXPECT_FALSE(AtualizaBanco(splash));
    EXPECT_EQ(Consulta(dm.Conexao(), {"SELECT MAX(F8) FROM NFCE_OPERADOR"}), QStringList{"NAO"});
}

} // namespace
