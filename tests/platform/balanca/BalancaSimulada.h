#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A scale at the far end of a pseudo-terminal: it reads each request the program
// sends and writes the answer its script gives (nothing when the answer is empty).
class BalancaSimulada {
public:
    using Roteiro = std::function<QByteArray(const QByteArray& pedido, int numero)>;

    explicit BalancaSimulada(Roteiro roteiro);
    ~BalancaSimulada();

    QString Porta() const { return m_porta; } // the device the program opens
    QList<QByteArray> Pedidos() const;
    void Escreve(const QByteArray& dados);
    void Desliga(); // the port goes away: the master side is closed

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
BalancaSimulada::Roteiro Responde(const QByteArray& resposta);
