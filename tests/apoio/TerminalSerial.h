#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A serial device at the far end of a pseudo-terminal: the program opens Porta().
// With an answer script it plays a scale: each request read is kept and gets the
// script's answer (nothing when the answer is empty). Escreve sends bytes unasked,
// as a barcode reader does.
class TerminalSerial {
public:
    using Roteiro = std::function<QByteArray(const QByteArray& pedido, int numero)>;

    explicit TerminalSerial(Roteiro roteiro = {});
    ~TerminalSerial();

    QString Porta() const { return m_porta; }
    QList<QByteArray> Pedidos() const;
    void Escreve(const QByteArray& dados);
    void Desliga(); // the device goes away: the master side is closed

private:
    void Atende();

    Roteiro m_roteiro;
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_porta;
    std::atomic<bool> m_parar{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_pedidos;
    std::thread m_thread;
};

// Always the same answer.
TerminalSerial::Roteiro Responde(const QByteArray& resposta);
