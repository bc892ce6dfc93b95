/*
 * Sends every Qt log message through Trata, which stamps it with the time, a level word and the
 * category, writes it to stderr and then appends it to pdv.log under a mutex. InstalaRegistroLog
 * builds the one shared Registro, publishes it under the lock and only then installs the handler,
 * keeping the previous one. RemoveRegistroLog puts that handler back and deletes the record, and
 * installing again removes the old record first.
 */
#include "app/RegistroLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <cstdio>

namespace {

struct Registro {
    QString pasta;
    qint64 tamanhoMaximo = 0;
    int copias = 0;
    QFile arquivo;
};

QMutex g_trava;
Registro* g_registro = nullptr;
QtMessageHandler g_anterior = nullptr;

QString NomeCopia(const QString& pasta, int n) {
    return pasta + QString("pdv.%1.log").arg(n);
}

void Roda(Registro& r) {
    r.arquivo.close();
    QFile::remove(NomeCopia(r.pasta, r.copias));
    for (int n = r.copias - 1; n >= 1; --n)
        QFile::rename(NomeCopia(r.pasta, n), NomeCopia(r.pasta, n + 1));
    QFile::rename(r.pasta + "pdv.log", NomeCopia(r.pasta, 1));
    r.arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

const char* NomeTipo(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "AVISO";
    case QtCriticalMsg:
        return "ERRO";
    case QtFatalMsg:
        return "FATAL";
    }
    return "";
}

void Trata(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    const QByteArray linha =
        QString("%1 %2 %3: %4\n")
            .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"), NomeTipo(tipo),
                 contexto.category ? contexto.category : "default", mensagem)
            .toUtf8();
    std::fputs(linha.constData(), stderr);
    // Console output comes before the lock, so it still happens when the file never opened or the
    // record was removed.
    QMutexLocker trava(&g_trava);
    if (!g_registro || !g_registro->arquivo.isOpen())
        return;
    // The check runs before writing a line that would cross the limit. With the default 2,097,152
    // bytes, a file at 2,097,100 bytes and a 100-byte line give 2,097,200, so the line goes into a
    // fresh pdv.log.
    if (g_registro->arquivo.size() + linha.size() > g_registro->tamanhoMaximo)
        Roda(*g_registro);
    g_registro->arquivo.write(linha);
    g_registro->arquivo.flush();
}

} // namespace

void InstalaRegistroLog(const QString& pastaPrograma, qint64 tamanhoMaximo, int copias) {
    RemoveRegistroLog();
    auto* registro = new Registro;
    registro->pasta = pastaPrograma + "Log/";
    registro->tamanhoMaximo = tamanhoMaximo;
    // At least one older copy is always kept, so Roda always has a pdv.1.log to rename into.
    registro->copias = qMax(1, copias);
    QDir().mkpath(registro->pasta);
    registro->arquivo.setFileName(registro->pasta + "pdv.log");
    // When the file cannot be opened, the record is still installed; Trata then finds it closed
    // and writes to stderr only.
    if (!registro->arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "Não foi possível abrir o registro %s\n",
                     qPrintable(registro->arquivo.fileName()));
    {
        QMutexLocker trava(&g_trava);
        g_registro = registro;
    }
    g_anterior = qInstallMessageHandler(Trata);
}

void RemoveRegistroLog() {
    QMutexLocker trava(&g_trava);
    if (!g_registro)
        return;
    qInstallMessageHandler(g_anterior);
    delete g_registro;
    g_registro = nullptr;
}
