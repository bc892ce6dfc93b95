#pragma once

#include "platform/rede/ClienteHttp.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <curl/curl.h>
#include <functional>

namespace Rede {

enum class EstadoDownload { Conectando, Recebendo, Concluido };

struct ProgressoDownload {
    EstadoDownload estado = EstadoDownload::Conectando;
    qint64 recebidos = 0;       // bytes
    qint64 total = 0;           // bytes; 0 while the server has not said
    double bytesPorSegundo = 0; // average since the start
    qint64 segundosDecorridos = 0;
};

// The status text of the progress bar: speed, kilobytes done and total, elapsed time,
// as in "12,50 KB/s  -  1.234 / 5.678 KB  -  00:01:15".
QString TextoProgressoDownload(const ProgressoDownload& progresso);

// Fetches a file over HTTP(S). The body goes to a temporary file beside the destination,
// which takes the destination's name only when the whole file arrived with a success
// status: a failure or a cancellation leaves the destination as it was.
class Download {
public:
    // Called on the downloading thread: at the start, as bytes arrive (at most five times
    // a second) and at the end.
    using Acompanhamento = std::function<void(const ProgressoDownload&)>;

    // No total time limit by default: a transfer stops when no byte arrives for
    // segundosSemDados seconds.
    Download();
    explicit Download(OpcoesHttp opcoes);

    OpcoesHttp& Opcoes() { return m_opcoes; }
    void AoProgredir(Acompanhamento acompanhamento) { m_acompanhamento = std::move(acompanhamento); }
    void DefineSegundosSemDados(int segundos) { m_segundosSemDados = segundos; }

    // Throws ErroRede: StatusHttp (with the server's status and body) when the answer is
    // not a success, Cancelado after Cancela, Arquivo when the destination cannot be written.
    RespostaHttp Baixa(const RequisicaoHttp& requisicao, const QString& destino);
    RespostaHttp Baixa(const QString& url, const QString& destino);

    // Safe from any thread: stops the download running (or the next one to start).
    void Cancela() { m_cancelado = true; }

private:
    static int Progride(void* eu, curl_off_t total, curl_off_t recebidos, curl_off_t, curl_off_t);
    void Informa(EstadoDownload estado, qint64 recebidos, qint64 total);

    OpcoesHttp m_opcoes;
    int m_segundosSemDados = 30;
    Acompanhamento m_acompanhamento;
    std::atomic<bool> m_cancelado = false;
    QElapsedTimer m_relogio;
    qint64 m_ultimoAvisoMs = 0;
};

} // namespace Rede
