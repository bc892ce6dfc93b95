// The program ends in order on SIGTERM, SIGINT and SIGHUP: the real program on a demo
// installation, signalled while the session-opening screen waits for the person.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Resolves a path relative to the folder one level above the test binary.
QString Construcao(const QString& caminho) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + caminho);
}

// Counts the occurrences of `texto` in the file, or 0 if the file cannot be opened.
int Ocorrencias(const QString& arquivo, const QByteArray& texto) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count(texto)) : 0;
}

TEST(Encerramento, SinaisEncerramOProgramaEmOrdem) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString programa = Construcao("pdv");
    ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The SAT emulator works in the temporary folder, Qt runs offscreen, and PDV_PASTA is removed
    // so that only the --pasta argument chooses the installation.
    ambiente.insert("SATEMULADOR_PASTA", pasta.filePath("emulador"));
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.remove("PDV_PASTA");
    QDir().mkpath(pasta.filePath("emulador"));
    const QString instalacao = pasta.filePath("pdv") + "/";

    QProcess demo;
    demo.setProcessEnvironment(ambiente);
    demo.start(programa,
               {"--cria-demo", instalacao, "--sat", Construcao("tools/satemulador/libsatemulador.so")});
    // Creating the demo installation is allowed up to three minutes.
    ASSERT_TRUE(demo.waitForFinished(180000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    const QString log = instalacao + "Log/pdv.log";
    const QByteArray pronto = "Tela de venda aberta.";
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        // The log accumulates across the three runs, so each run counts from its own baseline and
        // waits for the count to grow.
        const int antes = Ocorrencias(log, pronto);
        QProcess pdv;
        pdv.setProcessEnvironment(ambiente);
        pdv.start(programa, {"--pasta", instalacao, "--sem-pausas"});
        ASSERT_TRUE(pdv.waitForStarted());
        QElapsedTimer espera;
        espera.start();
        while (Ocorrencias(log, pronto) == antes && espera.elapsed() < 90000 &&
               pdv.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_GT(Ocorrencias(log, pronto), antes) << pdv.readAllStandardError().toStdString();
        // the checkout is closed: the session-opening screen is up and waiting
        QThread::msleep(700);
        // The program must still be running when it is signalled.
        ASSERT_EQ(pdv.state(), QProcess::Running);

        ::kill(pid_t(pdv.processId()), sinal);
        // If the program has not exited within 5 seconds it is killed so it does not outlive the
        // test, and the assertion below fails.
        const bool terminou = pdv.waitForFinished(5000);
        if (!terminou)
            pdv.kill();
        ASSERT_TRUE(terminou) << "o programa não terminou com o sinal " << sinal;
        EXPECT_EQ(pdv.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pdv.exitCode(), 0) << pdv.readAllStandardError().toStdString();
        // Each signal value is used only once, so exactly one matching line in the shared log
        // means this run logged it once.
        EXPECT_EQ(Ocorrencias(log, "Sinal " + QByteArray::number(sinal) + " recebido"), 1);
    }
}

} // namespace
