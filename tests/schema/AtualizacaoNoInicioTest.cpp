// The program itself, started on a demo installation whose database lost a table, a
// column and two indexes and carries an older version: it restores the structure,
// applies the one-time corrections, records its version and starts again; killed in the
// middle of that, the next start finishes it; a start with the version current does nothing.
#include "config/BancoFirebird.h"
#include "config/Segredo.h"
#include "config/TFDataModuleConexao.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class AtualizacaoNoInicio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        programa = pasta.path() + "/pdv/";
        QProcess cria;
        cria.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cria.setProcessEnvironment(Ambiente());
        cria.start(PDV_PROGRAMA, {"--cria-demo", programa});
        ASSERT_TRUE(cria.waitForFinished(180000));
        ASSERT_EQ(cria.exitCode(), 0);
    }

    static QProcessEnvironment Ambiente() {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        return ambiente;
    }

    // Runs statements on the installation's local database (the program is not running).
    QStringList Sql(const QStringList& comandos) {
        QStringList resultados;
        {
            QSqlDatabase banco =
                BancoFirebird::Abre("atualizacao_teste", LocalBanco::DeTexto(programa + "DADOS/SAT.FDB"),
                                    TFDataModuleConexao::SenhaPadrao);
            for (const QString& sql : comandos) {
                QSqlQuery q(banco);
                if (!q.exec(sql))
                    resultados << "<" + q.lastError().text() + ">";
                else if (q.isSelect())
                    resultados << (q.next() ? q.value(0).toString().trimmed() : QString("<nenhuma>"));
            }
            banco.close();
        }
        QSqlDatabase::removeDatabase("atualizacao_teste");
        return resultados;
    }

    QByteArray ArquivoBanco() const {
        QFile f(programa + "DADOS/SAT.FDB");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    const QString CodigoClaro = "ATIVACAO-EM-CLARO-7319";

    QString Log() const {
        QFile f(programa + "Log/pdv.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Starts the program and waits until the log, past what it held before, has `marca`;
    // then ends it with the signal. Returns what this run added to the log.
    QString Executa(const QString& marca, int sinal) {
        const qsizetype inicio = Log().size();
        QProcess pdv;
        pdv.setProcessEnvironment(Ambiente());
        pdv.setProcessChannelMode(QProcess::ForwardedChannels);
        pdv.start(PDV_PROGRAMA, {"--pasta", programa, "--sem-pausas"});
        EXPECT_TRUE(pdv.waitForStarted(10000));
        QDeadlineTimer prazo(120000);
        while (!Log().mid(inicio).contains(marca) && pdv.state() == QProcess::Running && !prazo.hasExpired())
            QThread::msleep(10);
        EXPECT_EQ(pdv.state(), QProcess::Running) << "terminou antes de: " << marca.toStdString();
        EXPECT_FALSE(prazo.hasExpired()) << marca.toStdString();
        if (pdv.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(pdv.processId()), sinal);
        EXPECT_TRUE(pdv.waitForFinished(30000));
        return Log().mid(inicio);
    }

    QTemporaryDir pasta;
    QString programa;
};

TEST_F(AtualizacaoNoInicio, RestauraRegistraCorrigeUmaVezEReinicia) {
    const QString versao = QStringLiteral(PDV_VERSAO);
    ASSERT_EQ(Sql({"SELECT VBANCO FROM VERSAO"}), QStringList{versao}); // a new installation is current
    const QStringList antes = Sql({"SELECT COUNT(*) FROM NFE_CABECALHO", "SELECT COUNT(*) FROM NFCE_OPERADOR",
                                   "SELECT LIST(LOGIN) FROM NFCE_OPERADOR"});
    ASSERT_EQ(Sql({"DROP TABLE CANCELADOS", "DROP INDEX IX_NFE_CABECALHO_13",
                   "ALTER TABLE NFE_CABECALHO DROP CODIGO_NUMERICO", "DROP INDEX IX_NFE_CABECALHO_14",
                   "UPDATE VERSAO SET VBANCO='0.9.0.0', PERMISSAO=NULL, PERM8=NULL",
                   "UPDATE NFCE_OPERADOR SET F8='NAO', MFF8='NAO'",
                   // an activation code as older versions kept it, in clear
                   "UPDATE NFCE_CONFIGURACAO SET CHAVEATIVACAO='" + CodigoClaro + "'"}),
              QStringList());
    ASSERT_TRUE(ArquivoBanco().contains(CodigoClaro.toLatin1()));

    // Killed while comparing: the version stays the old one.
    const QString morto = Executa("Alteração:", SIGKILL);
    EXPECT_FALSE(morto.contains("Reiniciando o programa.")) << morto.toStdString();
    EXPECT_EQ(Sql({"SELECT VBANCO FROM VERSAO"}), QStringList{"0.9.0.0"});

    // The next start finishes the update and starts the program again.
    const QString segunda = Executa("Tela de venda aberta.", SIGTERM);
    const qsizetype reinicio = segunda.indexOf("Reiniciando o programa.");
    ASSERT_GE(reinicio, 0) << segunda.toStdString();
    EXPECT_GT(reinicio, segunda.indexOf("Banco de dados atualizado para a versão " + versao));
    EXPECT_GT(segunda.indexOf("Tela de venda aberta."), reinicio);
    EXPECT_EQ(segunda.count("Atualizando o banco de dados para a versão"), 1);

    EXPECT_EQ(Sql({"SELECT COUNT(*) FROM CANCELADOS",
                   "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='NFE_CABECALHO' AND "
                   "RDB$FIELD_NAME='CODIGO_NUMERICO'",
                   "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IX_NFE_CABECALHO_13', "
                   "'IX_NFE_CABECALHO_14', 'IX_CANCELADOS_55')",
                   "SELECT VBANCO || PERMISSAO || PERM8 FROM VERSAO", "SELECT COUNT(*) FROM VERSAO",
                   "SELECT MIN(F8) || MAX(F8) || MIN(MFF8) FROM NFCE_OPERADOR"}),
              (QStringList{"0", "1", "3", versao + "SIMSIM", "1", "SIMSIMSIM"}));
    EXPECT_EQ(Sql({"SELECT COUNT(*) FROM NFE_CABECALHO", "SELECT COUNT(*) FROM NFCE_OPERADOR",
                   "SELECT LIST(LOGIN) FROM NFCE_OPERADOR"}),
              antes);
    // The code is encrypted and its clear text is on no page of the file (the database was
    // rewritten: the old record version would otherwise stay there).
    const QString guardado = Sql({"SELECT CHAVEATIVACAO FROM NFCE_CONFIGURACAO"}).value(0);
    EXPECT_TRUE(Segredo::Cifrado(guardado)) << guardado.toStdString();
    EXPECT_EQ(Segredo::Decifra(guardado), CodigoClaro);
    EXPECT_FALSE(ArquivoBanco().contains(CodigoClaro.toLatin1()));
    EXPECT_FALSE(QFile::exists(programa + "DADOS/SAT.FDB.reescrever"));

    // Up to date: nothing compared, nothing corrected again, no restart.
    Sql({"UPDATE NFCE_OPERADOR SET F8='NAO'"});
    const QString terceira = Executa("Tela de venda aberta.", SIGTERM);
    EXPECT_FALSE(terceira.contains("Atualizando o banco de dados")) << terceira.toStdString();
    EXPECT_FALSE(terceira.contains("Reiniciando o programa."));
    EXPECT_EQ(Sql({"SELECT MAX(F8) FROM NFCE_OPERADOR"}), QStringList{"NAO"});
}

} // namespace
