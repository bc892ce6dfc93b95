/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly exit with a pipe. The handler writes the signal
 * number as one byte to the write end. A QSocketNotifier on the read end calls Le on the event
 * loop, and Le logs, emits Encerrando and calls QCoreApplication::exit for the first signal only.
 * The pipe ends are globals because the handler cannot reach the object, which is also why only
 * one instance is allowed per process.
 */
#include "app/SinaisEncerramento.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

Q_LOGGING_CATEGORY(logSinais, "pdv.sinais")

namespace {

int g_canal[2] = {-1, -1};
const int Sinais[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void TrataSinal(int sinal) {
    // errno is saved and restored because write may change it under the code that was interrupted.
    const int erro = errno;
    const char byte = char(sinal);
    (void)!write(g_canal[1], &byte, 1);
    errno = erro;
}

} // namespace

SinaisEncerramento::SinaisEncerramento(QObject* pai) : QObject(pai) {
    if (g_canal[0] >= 0)
        throw std::logic_error("SinaisEncerramento: só uma instância por processo");
    if (pipe2(g_canal, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Não foi possível criar o canal dos sinais de encerramento.");
    m_notificador = new QSocketNotifier(g_canal[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, &SinaisEncerramento::Le);
    Instala();
}

SinaisEncerramento::~SinaisEncerramento() {
    // The default dispositions are restored before the pipe closes, so a later signal cannot reach
    // a handler writing to a closed descriptor.
    struct sigaction padrao = {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    for (int sinal : Sinais)
        sigaction(sinal, &padrao, nullptr);
    delete m_notificador;
    close(g_canal[0]);
    close(g_canal[1]);
    g_canal[0] = g_canal[1] = -1;
}

void SinaisEncerramento::Instala() {
    struct sigaction acao = {};
    acao.sa_handler = TrataSinal;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing.
    acao.sa_flags = SA_RESTART;
    for (int sinal : Sinais)
        sigaction(sinal, &acao, nullptr);
}

void SinaisEncerramento::Le() {
    char byte = 0;
    // Reads until the non-blocking pipe is empty. Signals after the first are drained and ignored.
    while (read(g_canal[0], &byte, 1) == 1) {
        if (m_recebido != 0)
            continue;
        m_recebido = byte;
        qCInfo(logSinais) << "Sinal" << m_recebido << "recebido: encerrando o programa.";
        emit Encerrando(m_recebido);
        // Every event loop of the thread ends, and from now on a new one returns at once.
        QCoreApplication::exit(0);
    }
}
