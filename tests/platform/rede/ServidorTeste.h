#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>

// Certificates made at the start of a test: a CA, a server certificate for 127.0.0.1 and
// localhost signed by it, and client certificates in PKCS#12 (modern and legacy RC2).
struct CertificadosTeste {
    CertificadosTeste();
    ~CertificadosTeste();

    QTemporaryDir pasta;
    QString arquivoCA;
    QByteArray clienteP12;
    QByteArray clienteP12Legado;
    QByteArray senhaCliente = "s3nha-do-A1";
    SSL_CTX* contextoServidor = nullptr;     // presents the server certificate
    SSL_CTX* contextoExigeCliente = nullptr; // also demands a client certificate from the CA
    SSL_CTX* contextoAutoAssinado = nullptr; // presents a self-signed certificate no CA vouches for
};

// One accepted connection, plain or TLS.
class ConexaoTeste {
public:
    explicit ConexaoTeste(int fd) : m_fd(fd) {}
    ~ConexaoTeste();

    bool IniciaTls(SSL_CTX* contexto);
    bool EmTls() const { return m_ssl != nullptr; }
    QString NomeClienteTls() const; // common name of the client's certificate, if it sent one

    QByteArray LeLinha(); // with its line end; empty when the peer closed
    QByteArray Le(qsizetype tamanho);
    void Escreve(const QByteArray& dados);
    void AguardaFechamento(); // until the peer closes, or five seconds of silence

private:
    bool Enche();

    int m_fd;
    SSL* m_ssl = nullptr;
    QByteArray m_buffer;
};

// A server on a free loopback port that serves connections one after the other on its
// own thread, each with the given handler.
class ServidorTeste {
public:
    using Atendimento = std::function<void(ConexaoTeste&)>;

    explicit ServidorTeste(Atendimento atendimento, SSL_CTX* tlsImplicito = nullptr);
    ~ServidorTeste();

    int Porta() const { return m_porta; }
    QString Url(const QString& caminho, const QString& esquema = "http") const;

private:
    void Laco();

    Atendimento m_atendimento;
    SSL_CTX* m_tls;
    int m_fd = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar = false;
    std::thread m_thread;
};

struct RequisicaoRecebida {
    QByteArray metodo;
    QByteArray alvo;
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;
};

RequisicaoRecebida LeRequisicao(ConexaoTeste& conexao);
void Responde(ConexaoTeste& conexao, int status, const QByteArray& texto, const QByteArray& corpo,
              const QList<QByteArray>& cabecalhos = {});

// An HTTP server whose handler answers each request; the requests are kept.
class ServidorHttp {
public:
    using Tratamento = std::function<void(const RequisicaoRecebida&, ConexaoTeste&)>;

    explicit ServidorHttp(Tratamento tratamento, SSL_CTX* tls = nullptr);

    int Porta() const { return m_servidor.Porta(); }
    QString Url(const QString& caminho) const { return m_servidor.Url(caminho, m_esquema); }
    QList<RequisicaoRecebida> Recebidas();

private:
    Tratamento m_tratamento;
    QString m_esquema;
    std::mutex m_mutex;
    QList<RequisicaoRecebida> m_recebidas;
    ServidorTeste m_servidor;
};
