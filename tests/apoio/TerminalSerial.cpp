/*
 * Opens a raw pseudo-terminal pair. The slave's name becomes Porta() for the program under test,
 * and the master stays on this side. When a script is given, a thread in Atende polls the master,
 * logs each read as a request and writes the script's answer back. m_mutex guards m_mestre and the
 * request log, so Desliga can close the master while the thread runs. The thread stops when
 * m_parar is set or the master has been closed.
 */
#include "TerminalSerial.h"

#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

TerminalSerial::TerminalSerial(Roteiro roteiro) : m_roteiro(std::move(roteiro)) {
    termios modo{};
    // Raw mode passes bytes through unchanged, with no echo and no line editing.
    cfmakeraw(&modo);
    char nome[256] = {};
    if (openpty(&m_mestre, &m_escravo, nome, &modo, nullptr) != 0)
        throw std::runtime_error("openpty falhou");
    m_porta = QString::fromLocal8Bit(nome);
    if (m_roteiro)
        m_thread = std::thread([this] { Atende(); });
}

TerminalSerial::~TerminalSerial() {
    // The thread is joined before the master is closed. The join waits at most about one 10 ms
    // poll.
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
    Desliga();
    ::close(m_escravo);
}

QList<QByteArray> TerminalSerial::Pedidos() const {
    std::lock_guard trava(m_mutex);
    return m_pedidos;
}

void TerminalSerial::Escreve(const QByteArray& dados) {
    std::lock_guard trava(m_mutex);
    // After Desliga, writes are dropped. A short write throws.
    if (m_mestre >= 0 && ::write(m_mestre, dados.constData(), dados.size()) != dados.size())
        throw std::runtime_error("escrita no pseudo-terminal falhou");
}

void TerminalSerial::Desliga() {
    std::lock_guard trava(m_mutex);
    if (m_mestre >= 0)
        ::close(m_mestre);
    m_mestre = -1;
}

void TerminalSerial::Atende() {
    while (!m_parar) {
        int mestre;
        {
            std::lock_guard trava(m_mutex);
            // The descriptor is copied under the lock and polled without holding it, so Escreve
            // and Desliga are not blocked.
            mestre = m_mestre;
        }
        if (mestre < 0)
            return;
        pollfd p{mestre, POLLIN, 0};
        // The 10 ms timeout lets the loop notice m_parar and Desliga.
        if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[256];
        // Each read of up to 256 bytes counts as one request, so a request split across reads
        // becomes several.
        const ssize_t lidos = ::read(mestre, buffer, sizeof buffer);
        if (lidos <= 0)
            continue;
        const QByteArray pedido(buffer, lidos);
        int numero;
        {
            std::lock_guard trava(m_mutex);
            m_pedidos.append(pedido);
            // numero is the 1-based count of requests so far, passed to the script.
            numero = m_pedidos.size();
        }
        const QByteArray resposta = m_roteiro(pedido, numero);
        if (!resposta.isEmpty())
            Escreve(resposta);
    }
}

TerminalSerial::Roteiro Responde(const QByteArray& resposta) {
    return [resposta](const QByteArray&, int) { return resposta; };
}
