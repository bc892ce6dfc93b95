#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A serial device at the far end of a pseudo-terminal: the program opens Porta().
// With an answer script it plays a scale (each request read gets the script's answer,
// nothing when empty); Escreve sends bytes as a barcode reader does.
class TerminalSerial {
public:
    using Roteiro = std::function<QByteArray(const QByteArray& pedido)>;

    explicit TerminalSerial(Roteiro roteiro = {});
    ~TerminalSerial();

    QString Porta() const { return m_porta; }
    void Escreve(const QByteArray& dados);
    void Desliga(); // the device goes away

private:
    void Atende();

    Roteiro m_roteiro;
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_porta;
    std::atomic<bool> m_parar{false};
    std::mutex m_mutex;
    std::thread m_thread;
};
