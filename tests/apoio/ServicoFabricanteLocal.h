#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

// The maker's web service played on a free loopback port (cpp-httplib): each path answers
// what the test sets (status, body, content type, a delay); any other path answers 404.
// The requests received are kept.
class ServicoFabricanteLocal {
public:
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QByteArray tipo = "application/json";
        int atrasoMs = 0; // the answer waits this long (or until the server ends)
    };
    struct Pedido {
        QByteArray metodo;
        QString caminho; // decoded
        QByteArray tipo; // Content-Type of the request
        QByteArray corpo;
    };

    ServicoFabricanteLocal();
    ~ServicoFabricanteLocal();

    int Porta() const { return m_porta; }
    void Define(const QString& caminho, Resposta resposta);
    void Define(const QString& caminho, int status, const QByteArray& corpo,
                const QByteArray& tipo = "application/json") {
        Define(caminho, Resposta{status, corpo, tipo, 0});
    }
    QList<Pedido> Pedidos() const;
    int Contagem(const QString& caminho) const;

private:
    std::unique_ptr<httplib::Server> m_servidor;
    std::thread m_thread;
    int m_porta = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_encerrando = false;
    QMap<QString, Resposta> m_respostas;
    QList<Pedido> m_pedidos;
};
