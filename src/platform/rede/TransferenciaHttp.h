#pragma once

#include "platform/rede/ClienteHttp.h"
#include "platform/rede/Curl.h"

#include <functional>

namespace Rede {

// One HTTP exchange on its own libcurl handle: the request and options are checked and
// applied at construction; Executa runs it. Shared by ClienteHttp and Download.
class TransferenciaHttp {
public:
    // Receives each piece of the body; returns false to stop the transfer (a write error).
    using Receptor = std::function<bool(const char* dados, size_t tamanho)>;

    TransferenciaHttp(const RequisicaoHttp& requisicao, const OpcoesHttp& opcoes);

    CURL* Handle() const { return m_easy.get(); }
    const QString& Host() const { return m_host; }
    // The status of the answer whose body is arriving (0 before the first status line).
    int StatusAtual() const { return m_resposta.status; }

    // Without a receptor the body is kept in the answer.
    RespostaHttp Executa(const Receptor& receptor = {});

private:
    void AplicaMetodo();
    void AplicaCabecalhos();
    void LinhaCabecalho(const QByteArray& linha);
    static size_t RecebeCabecalho(char* dados, size_t tamanho, size_t itens, void* eu);
    static size_t RecebeCorpo(char* dados, size_t tamanho, size_t itens, void* eu);

    const RequisicaoHttp& m_requisicao;
    QString m_host;
    Curl::Easy m_easy;
    Curl::Lista m_cabecalhos;
    RespostaHttp m_resposta;
    Receptor m_receptor;
    char m_detalhe[CURL_ERROR_SIZE] = {};
};

} // namespace Rede
