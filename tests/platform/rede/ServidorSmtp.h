#pragma once

#include "ServidorTeste.h"

#include <QMap>
#include <QStringList>

// What one SMTP session delivered to the test server.
struct SessaoSmtp {
    QByteArray usuario;
    QByteArray senha;
    bool tlsAntesDoLogin = false;
    QByteArray remetente;
    QList<QByteArray> destinatarios;
    QByteArray mensagem; // as received after DATA, dots unstuffed
};

// Speaks enough SMTP for the tests: EHLO, STARTTLS when given a TLS context, AUTH with
// the chosen mechanism (PLAIN or LOGIN), MAIL FROM, RCPT TO, DATA and QUIT.
class ServidorSmtp {
public:
    struct Config {
        QByteArray mecanismo = "PLAIN";
        QByteArray senhaAceita = "segredo";
        SSL_CTX* startTls = nullptr;
        SSL_CTX* tlsImplicito = nullptr;
        QByteArray recusaDestinatario; // RCPT TO with this text gets 550
    };
    static Config Com(const QByteArray& mecanismo, SSL_CTX* startTls = nullptr,
                      SSL_CTX* tlsImplicito = nullptr, const QByteArray& recusaDestinatario = {}) {
        Config c;
        c.mecanismo = mecanismo;
        c.startTls = startTls;
        c.tlsImplicito = tlsImplicito;
        c.recusaDestinatario = recusaDestinatario;
        return c;
    }

    explicit ServidorSmtp(Config config);

    int Porta() const { return m_servidor.Porta(); }
    QList<SessaoSmtp> Sessoes(); // those that delivered a message
    QList<QByteArray> SenhasRecebidas();

private:
    void Atende(ConexaoTeste& c);
    bool Autentica(ConexaoTeste& c, const QByteArray& comando, SessaoSmtp& sessao);
    void Registra(const SessaoSmtp& sessao);

    Config m_config;
    std::mutex m_mutex;
    QList<SessaoSmtp> m_sessoes;
    QList<QByteArray> m_senhas;
    ServidorTeste m_servidor;
};

// A delivered message read back: the headers and body of a MIME part, the parts of a
// multipart message, and UTF-8 encoded words decoded.
struct Parte {
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case, folded lines joined
    QByteArray corpo;

    QByteArray Conteudo() const { return QByteArray::fromBase64(corpo); }
};
Parte Separa(const QByteArray& texto);
QList<Parte> Partes(const Parte& mensagem);
// The blanks between two encoded words belong to no text.
QString Decodifica(const QByteArray& valor);
