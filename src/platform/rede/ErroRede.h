#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace Rede {

enum class TipoErroRede {
    Resolucao,     // host name not found
    Conexao,       // connection refused or dropped
    TempoEsgotado, // connect or total time-out
    Tls,           // handshake failed or the peer's certificate was refused
    Certificado,   // our own client certificate could not be used
    Autenticacao,  // login refused by the server
    Recusado,      // the server refused the request (e-mail sender or recipient)
    StatusHttp,    // an answer other than success where a success was needed
    Cancelado,
    Arquivo, // local file that cannot be read or written
    Outro
};

// A failure of the network layer. The text is ready to show the operator: it names the
// host, never a password or a token.
class ErroRede : public std::runtime_error {
public:
    ErroRede(TipoErroRede tipo, const QString& mensagem, const QString& host = {})
        : std::runtime_error(mensagem.toStdString()), m_tipo(tipo), m_mensagem(mensagem), m_host(host) {}

    TipoErroRede Tipo() const { return m_tipo; }
    const QString& Mensagem() const { return m_mensagem; }
    const QString& Host() const { return m_host; }

    // For StatusHttp: the status and the body the server sent with it.
    int Status() const { return m_status; }
    const QByteArray& Corpo() const { return m_corpo; }
    ErroRede& ComResposta(int status, const QByteArray& corpo) {
        m_status = status;
        m_corpo = corpo;
        return *this;
    }

private:
    TipoErroRede m_tipo;
    QString m_mensagem;
    QString m_host;
    int m_status = 0;
    QByteArray m_corpo;
};

} // namespace Rede
