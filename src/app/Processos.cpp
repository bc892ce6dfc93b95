/*
 * Finds and ends processes through /proc. A process's executable comes from its exe link or else
 * its first command-line argument, and matching compares the file name or full path
 * case-insensitively, skipping the calling process. Ending sends SIGTERM and polls every 10 ms
 * until the process is gone or the wait expires, then repeats after SIGKILL.
 */
#include "app/Processos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

QList<pid_t> ProcessosComNome(const QString& nome) {
    QList<pid_t> lista;
    const pid_t proprio = getpid();
    const QStringList entradas = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entrada : entradas) {
        bool ok = false;
        const pid_t pid = entrada.toInt(&ok);
        if (!ok || pid == proprio)
            continue;
        const QString exe = ExecutavelDoProcesso(pid);
        if (exe.isEmpty())
            continue;
        if (QFileInfo(exe).fileName().compare(nome, Qt::CaseInsensitive) == 0 ||
            exe.compare(nome, Qt::CaseInsensitive) == 0)
            lista << pid;
    }
    return lista;
}

bool Vivo(pid_t pid) {
    // Signal 0 only tests existence and permission, so a process this user may not signal also
    // counts as gone.
    if (kill(pid, 0) != 0)
        return false;
    // A child that has ended but was not yet reaped is gone for our purposes.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    // The state letter follows the last ')' and a space, because the command name in parentheses
    // may itself contain ')': "7 (a) b) Z 1" gives "Z".
    const int fecha = linha.lastIndexOf(')');
    return fecha < 0 || linha.mid(fecha + 2, 1) != "Z";
}

bool Espera(pid_t pid, int esperaMs) {
    QElapsedTimer tempo;
    tempo.start();
    while (Vivo(pid)) {
        if (tempo.elapsed() > esperaMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

QString ExecutavelDoProcesso(pid_t pid) {
    const QString exe = QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid));
    if (!exe.isEmpty())
        return exe;
    // Processes of other users hide their executable; their first argument names it.
    QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // The fields are NUL-separated; the first may be a bare or relative name, matched above only
    // by its file name.
    return QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
}

bool EncerraProcesso(pid_t pid, int esperaMs) {
    if (kill(pid, SIGTERM) != 0)
        return false;
    if (Espera(pid, esperaMs))
        return true;
    if (kill(pid, SIGKILL) != 0)
        return false;
    return Espera(pid, esperaMs);
}

bool FinalizaProcesso(const QString& executavel) {
    bool resultado = false;
    for (pid_t pid : ProcessosComNome(executavel))
        resultado = EncerraProcesso(pid);
    return resultado;
}

bool ProcessoEmExecucao(const QString& executavel) {
    return !ProcessosComNome(executavel).isEmpty();
}
