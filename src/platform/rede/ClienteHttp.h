#pragma once

#include "platform/rede/CertificadoCliente.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Rede {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct RequisicaoHttp {
    QByteArray metodo = "GET"; // GET, POST, PUT or DELETE
    QString url;
    Cabecalhos cabecalhos;
    QByteArray corpo;
    QByteArray tipoConteudo; // Content-Type of the body; "application/octet-stream" when empty
};

struct RespostaHttp {
    int status = 0;
    QString textoStatus; // the reason phrase of the status line ("OK", "Not Found")
    Cabecalhos cabecalhos;
    QByteArray corpo;

    bool Sucesso() const { return status >= 200 && status < 300; }
    // The first header of that name, compared without case; empty when absent.
    QByteArray Cabecalho(const QByteArray& nome) const;
};

struct OpcoesHttp {
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    bool seguirRedirecionamentos = false; // at most 5, to http or https only
    bool exigeTls12 = false;
    bool verificaPeer = true;
    QString arquivoCA; // PEM bundle; empty = the system's bundle
    CertificadoCliente certificado;
    QString proxy; // "http://host:port"; empty = no proxy
    QByteArray agente = "pdv";
};

// Synchronous HTTP(S) client. Every request uses a handle of its own, so one client may
// serve several threads as long as its options are not changed meanwhile. Any status the
// server answers is returned; failures to get an answer throw ErroRede.
class ClienteHttp {
public:
    ClienteHttp() = default;
    explicit ClienteHttp(OpcoesHttp opcoes) : m_opcoes(std::move(opcoes)) {}

    OpcoesHttp& Opcoes() { return m_opcoes; }
    const OpcoesHttp& Opcoes() const { return m_opcoes; }

    RespostaHttp Executa(const RequisicaoHttp& requisicao) const;
    RespostaHttp Get(const QString& url, const Cabecalhos& cabecalhos = {}) const;
    RespostaHttp Post(const QString& url, const QByteArray& corpo, const QByteArray& tipoConteudo,
                      const Cabecalhos& cabecalhos = {}) const;
    RespostaHttp Put(const QString& url, const QByteArray& corpo, const QByteArray& tipoConteudo,
                     const Cabecalhos& cabecalhos = {}) const;
    RespostaHttp Exclui(const QString& url, const Cabecalhos& cabecalhos = {}) const;

private:
    OpcoesHttp m_opcoes;
};

} // namespace Rede
