/*
 * Runs a cpp-httplib server on a background thread. One handler serves every GET and POST path: it
 * records the request and answers with the Resposta that Define set for that exact path. m_mutex
 * guards both the answers and the request log, which the server thread and the test share. The
 * destructor sets m_encerrando and signals m_fim, so delayed answers end before the server stops
 * and the thread is joined.
 */
#include "ServicoFabricanteLocal.h"

#include <chrono>
#include <httplib.h>

ServicoFabricanteLocal::ServicoFabricanteLocal() : m_servidor(std::make_unique<httplib::Server>()) {
    const auto atende = [this](const httplib::Request& req, httplib::Response& res) {
        // The answer used when no Resposta is set for the path.
        Resposta resposta{404, "nao encontrado", "text/plain", 0};
        {
            std::unique_lock trava(m_mutex);
            const QString caminho = QString::fromStdString(req.path);
            m_pedidos.append({QByteArray::fromStdString(req.method), caminho,
                              QByteArray::fromStdString(req.get_header_value("Content-Type")),
                              QByteArray::fromStdString(req.body)});
            if (m_respostas.contains(caminho))
                resposta = m_respostas.value(caminho);
            // wait_for releases the lock while it waits, so other requests and Define can proceed.
            // The wait ends early once m_encerrando is set.
            if (resposta.atrasoMs > 0)
                m_fim.wait_for(trava, std::chrono::milliseconds(resposta.atrasoMs),
                               [this] { return m_encerrando; });
        }
        // The response is filled in after the lock is released.
        res.status = resposta.status;
        res.set_content(resposta.corpo.toStdString(), resposta.tipo.toStdString());
    };
    m_servidor->Get(".*", atende);
    m_servidor->Post(".*", atende);
    // The port is picked by the system on the loopback interface.
    m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_servidor->listen_after_bind(); });
    // stop() only ends a server that is already listening.
    while (!m_servidor->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServicoFabricanteLocal::~ServicoFabricanteLocal() {
    {
        std::lock_guard trava(m_mutex);
        // Set under the lock so that a waiting handler's predicate sees it when notified.
        m_encerrando = true;
    }
    m_fim.notify_all();
    // Waiters are woken before stop, so no handler is left inside its delay while the server shuts
    // down.
    m_servidor->stop();
    m_thread.join();
}

void ServicoFabricanteLocal::Define(const QString& caminho, Resposta resposta) {
    std::lock_guard trava(m_mutex);
    m_respostas.insert(caminho, std::move(resposta));
}

QList<ServicoFabricanteLocal::Pedido> ServicoFabricanteLocal::Pedidos() const {
    std::lock_guard trava(m_mutex);
    return m_pedidos;
}

int ServicoFabricanteLocal::Contagem(const QString& caminho) const {
    std::lock_guard trava(m_mutex);
    int n = 0;
    for (const Pedido& p : m_pedidos)
        n += p.caminho == caminho;
    return n;
}
