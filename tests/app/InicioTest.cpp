/*
 * Exercises the program's start-up duties in a temporary test environment: the daily administrator
 * password built from the date and an ini file, extraction of bundled runtime files only when they
 * are missing, the single-instance lock, and housekeeping of updater and contingency-issuer
 * processes. The TesteComBanco tests use the fixture's ambiente for the program folder and a
 * settable clock. The lock tests need only a temporary directory and real processes made with
 * fork, pipe and QProcess. Grava writes files under folders it creates, and CopiaDormindo gives a
 * real sleeping executable a chosen name so that lookups of processes by name can be checked.
 */
#include "AmbienteTeste.h"
#include "app/ArquivosExecucao.h"
#include "app/InstanciaUnica.h"
#include "app/Processos.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Missing parent folders are created first, so paths under new subfolders such as config/autostart
// can be written; any earlier content is replaced.
void Grava(const QString& caminho, const QByteArray& conteudo) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

// A copy of /bin/sleep under another name, so that the process list shows that name.
QString CopiaDormindo(const QString& pasta, const QString& nome) {
    const QString destino = pasta + nome;
    QFile::copy("/bin/sleep", destino);
    // Owner-only read, write and execute is enough for this test process to launch the copy.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return destino;
}

} // namespace

// The cases show the day number is day times one hundred plus month: day 5 of month 3 gives 503,
// day 31 of month 12 gives 3112, day 1 of month 1 gives 101. The password is the prefix followed
// by that number times the multiplier.
TEST_F(TesteComBanco, SenhaADMDoDia) {
    struct Caso {
        QDate dia;
        qint64 n;
    } casos[] = {{QDate(2026, 3, 5), 503}, {QDate(2026, 12, 31), 3112}, {QDate(2027, 1, 1), 101}};
    for (const auto& c : casos)
        EXPECT_EQ(TFDataModule::CalculaSenhaADM(c.dia, "XY", 37), "XY" + QString::number(c.n * 37));

    // With no administrator settings in the ini, DataModuleCreate reads the clock's day and is
    // expected to use prefix PV and multiplier 7919.
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    FDataModule().DataModuleCreate();
    EXPECT_EQ(FDataModule().SenhaADM, "PV" + QString::number(503 * 7919));

    ArquivoIni ini(ambiente.Pasta() + "Conexao.ini");
    // A lower-case prefix comes back in upper case, and multiplier 11 gives 503 * 11 = 5533, hence
    // ZQ5533.
    ini.EscreveTexto("Administrador", "Prefixo", "zq");
    ini.EscreveTexto("Administrador", "Multiplicador", "11");
    ini.Salva();
    FDataModule().DataModuleCreate();
    EXPECT_EQ(FDataModule().SenhaADM, "ZQ5533");

    // A negative multiplier is expected to fall back to 7919, while the configured prefix ZQ is
    // kept.
    ArquivoIni::Grava(ambiente.Pasta() + "Conexao.ini", "Administrador", "Multiplicador", "-4");
    FDataModule().DataModuleCreate();
    EXPECT_EQ(FDataModule().SenhaADM, "ZQ" + QString::number(503 * 7919));
}

TEST_F(TesteComBanco, ArquivosDeExecucaoSoQuandoFaltam) {
    const QString pasta = ambiente.Pasta();
    const auto tabela = TabelaArquivosExecucao();
    ASSERT_FALSE(tabela.isEmpty());
    // The first run against the empty folder must write every file in the table with non-empty
    // content.
    ExtraiArquivosExecucao();
    for (const auto& [arquivo, recurso] : tabela)
        EXPECT_TRUE(QFileInfo(pasta + arquivo).size() > 0) << arquivo.toStdString();

    // An existing file is left as it is, content and date.
    const QString primeiro = pasta + tabela.first().first;
    Grava(primeiro, "do operador");
    const QDateTime data = QFileInfo(primeiro).lastModified();
    // The pause means a rewrite would show up as a changed modification time, not only as changed
    // content.
    QThread::msleep(20);
    ExtraiArquivosExecucao();
    QFile f(primeiro);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), "do operador");
    EXPECT_EQ(QFileInfo(primeiro).lastModified(), data);

    // With the marker, a missing file is not written, nor is a missing resource an error.
    QFile::remove(primeiro);
    // The marker is an empty file, so its presence alone switches extraction off.
    Grava(pasta + "Desabilita.txt", "");
    ExtraiArquivosExecucao();
    EXPECT_FALSE(QFile::exists(primeiro));
    EXPECT_NO_THROW(ExtraiArquivoRecurso("x.bin", "nao/existe"));

    QFile::remove(pasta + "Desabilita.txt");
    // Without the marker, a resource path that does not exist must raise std::runtime_error.
    EXPECT_THROW(ExtraiArquivoRecurso("x.bin", "nao/existe"), std::runtime_error);
}

// The child takes the lock first. The parent's second Adquire must then fail and end the child by
// a signal. Once the child is gone, a third instance must get the lock and record the parent's
// pid.
TEST(InstanciaUnica, SegundoInicioEncerraOsDoisEOTerceiroSobe) {
    QTemporaryDir pasta;
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    if (filho == 0) {
        InstanciaUnica primeira(pasta.path());
        // The single byte on the pipe makes the parent wait until the lock is really held, so the
        // second attempt cannot race the first.
        const char ok = primeira.Adquire() ? '1' : '0';
        (void)!write(canal[1], &ok, 1);
        for (;;)
            pause(); // ended only by a signal it does not catch
    }
    char pronto = 0;
    ASSERT_EQ(read(canal[0], &pronto, 1), 1);
    ASSERT_EQ(pronto, '1');

    InstanciaUnica segunda(pasta.path());
    EXPECT_FALSE(segunda.Adquire());
    int estado = 0;
    // Blocks until the child dies; because the child only pauses, a child left alive would hang
    // the test here.
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    // SIGTERM, or SIGKILL when the database engine's handler caught SIGTERM.
    ASSERT_TRUE(WIFSIGNALED(estado));
    EXPECT_TRUE(WTERMSIG(estado) == SIGTERM || WTERMSIG(estado) == SIGKILL) << WTERMSIG(estado);

    InstanciaUnica terceira(pasta.path());
    EXPECT_TRUE(terceira.Adquire());
    QFile trava(terceira.ArquivoTrava());
    trava.open(QIODevice::ReadOnly);
    // The lock file holds the owner's pid as text; trimmed drops any surrounding whitespace before
    // the number is compared.
    EXPECT_EQ(trava.readAll().trimmed().toInt(), getpid());
    close(canal[0]);
    close(canal[1]);
}

// The lock is held by this process, but its file names an unrelated sleep process: a second
// instance must refuse to start without killing the process whose pid it read.
TEST(InstanciaUnica, PidDeOutroProgramaNaoEEncerrado) {
    QTemporaryDir pasta;
    QProcess outro;
    outro.start("/bin/sleep", {"30"});
    ASSERT_TRUE(outro.waitForStarted());
    {
        // A stale lock file naming an unrelated process, held by a second descriptor.
        InstanciaUnica dono(pasta.path());
        ASSERT_TRUE(dono.Adquire());
        // Replaces the pid written by dono with the unrelated process's pid, while dono's lock
        // stays held.
        Grava(dono.ArquivoTrava(), QByteArray::number(outro.processId()));
        InstanciaUnica segunda(pasta.path());
        EXPECT_FALSE(segunda.Adquire());
    }
    // Checked after both instances are destroyed, so neither acquiring nor releasing may have
    // killed the sleep.
    EXPECT_EQ(outro.state(), QProcess::Running);
    outro.kill();
    outro.waitForFinished();
}

// Two renamed sleep copies, the Qv5 one running and the Qv3 one idle: HigieneAtualizador must kill
// the running one and delete its file, keep the idle one, and launch QvUpdatePDV.exe.
TEST_F(TesteComBanco, HigieneDoAtualizador) {
    const QString pasta = ambiente.Pasta();
    const QString parado = CopiaDormindo(pasta, "CorvantiUpdateQv3.exe");
    const QString rodando = CopiaDormindo(pasta, "CorvantiUpdateQv5.exe");
    QProcess processo;
    processo.start(rodando, {"60"});
    ASSERT_TRUE(processo.waitForStarted());
    ASSERT_TRUE(ProcessoEmExecucao("CorvantiUpdateQv5.exe"));
    // Lookup by name ignores case, extension included.
    ASSERT_TRUE(ProcessoEmExecucao("corvantiupdateqv5.EXE"));
    EXPECT_FALSE(ProcessoEmExecucao("CorvantiUpdateQv3.exe"));

    // The updater is started when present and not running.
    Grava(pasta + "QvUpdatePDV.exe", "#!/bin/sh\ntouch \"$(dirname \"$0\")/atualizador.iniciado\"\n");
    QFile::setPermissions(pasta + "QvUpdatePDV.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    FDataModule().HigieneAtualizador();
    EXPECT_TRUE(processo.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(rodando));
    EXPECT_TRUE(QFile::exists(parado));
    // The marker can appear after HigieneAtualizador returns, so it is polled for up to about 5
    // seconds (100 x 50 ms).
    for (int i = 0; i < 100 && !QFile::exists(pasta + "atualizador.iniciado"); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(pasta + "atualizador.iniciado"));
}

TEST_F(TesteComBanco, BaixaEmissorContingencia) {
    const QString pasta = ambiente.Pasta();
    // Points the autostart lookup into the test folder; it is unset at the end so later tests see
    // the default again.
    qputenv("XDG_CONFIG_HOME", QByteArray(pasta.toUtf8() + "config"));
    const QString autostart = pasta + "config/autostart/Emissor_Contingencia.desktop";
    Grava(autostart, "[Desktop Entry]\n");
    Grava(pasta + "EmissorContingencia1.exe", "x");
    Grava(pasta + "EmissorContingencia.exe", "x");

    FDataModuleConexao().BaixaEmissorCOntingencia(); // the issuer is installed: nothing is done
    EXPECT_TRUE(QFile::exists(pasta + "EmissorContingencia1.exe"));
    EXPECT_TRUE(QFile::exists(autostart));

    // Without EmissorContingencia.exe, the next call is expected to stop the running
    // EmissorContingencia1.exe, delete it, and remove its autostart entry.
    QFile::remove(pasta + "EmissorContingencia.exe");
    // The copy is made under a temporary name and then renamed over the placeholder, so the
    // running process carries exactly the name searched for.
    const QString copia = CopiaDormindo(pasta, "EmissorContingencia1.exe.tmp");
    QProcess emissor;
    QFile::remove(pasta + "EmissorContingencia1.exe");
    QFile::rename(copia, pasta + "EmissorContingencia1.exe");
    emissor.start(pasta + "EmissorContingencia1.exe", {"60"});
    ASSERT_TRUE(emissor.waitForStarted());
    FDataModuleConexao().BaixaEmissorCOntingencia();
    EXPECT_TRUE(emissor.waitForFinished(5000));
    EXPECT_FALSE(QFile::exists(pasta + "EmissorContingencia1.exe"));
    EXPECT_FALSE(QFile::exists(autostart));
    qunsetenv("XDG_CONFIG_HOME");
}
