#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace Rede {

struct ConfigSmtp {
    QString host = "127.0.0.1";
    int porta = 25;
    QString usuario; // empty = no login
    QByteArray senha;
    bool ssl = false; // implicit TLS from the first byte (smtps)
    bool tls = false; // plain connection turned secure with STARTTLS, which must succeed
    int tempoConexaoMs = 15000;
    int tempoTotalMs = 120000;
    bool verificaPeer = true;
    QString arquivoCA; // PEM bundle; empty = the system's bundle
};

struct Anexo {
    QString nome;
    QByteArray conteudo;
    QByteArray tipo = "application/octet-stream";

    // Throws ErroRede (Arquivo) when the file cannot be read.
    static Anexo DeArquivo(const QString& caminho);
};

struct MensagemEmail {
    QString remetente; // address
    QString nomeRemetente;
    QStringList para;
    QStringList copia;
    QStringList copiaOculta; // receive the message without appearing in its headers
    QString assunto;
    QString corpo; // plain text
    QList<Anexo> anexos;
    bool confirmacaoLeitura = false;
};

// The message as it travels: headers (non-ASCII texts as UTF-8 encoded words) and a
// plain-text body, in a multipart/mixed with base64 attachments when there are any.
// Lines end in CRLF. Throws ErroRede when an address is not a plain e-mail address.
QByteArray MontaMensagem(const MensagemEmail& mensagem, const QDateTime& data, const QByteArray& separador);

// Sends messages through an SMTP server.
class EnvioEmail {
public:
    explicit EnvioEmail(ConfigSmtp config) : m_config(std::move(config)) {}

    const ConfigSmtp& Config() const { return m_config; }

    // Throws ErroRede: Autenticacao when the login is refused, Recusado when the server
    // refuses the sender, a recipient or the message, or the connection failures.
    void Envia(const MensagemEmail& mensagem) const;

private:
    ConfigSmtp m_config;
};

} // namespace Rede
