/*
 * Runs an HTTP transfer with libcurl's progress callback and a low-speed abort. The body of a
 * success status streams into a QSaveFile, while the body of any other status is collected for the
 * error. The file is committed only after a successful answer. Progress reports are throttled to
 * one every 200 ms while bytes arrive. The cancel flag is read in the progress callback and
 * cleared once a cancellation is seen.
 */
#include "platform/rede/Download.h"

#include "platform/rede/TransferenciaHttp.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Rede {

namespace {

constexpr qint64 IntervaloAvisosMs = 200;

// Digits grouped by thousands with points, as "###,###,##0" shows them here.
QString Milhares(qint64 valor) {
    // Dots go in from the right every three digits. For example, 1234567 gets a dot at index 4 and
    // then at index 1, giving "1.234.567".
    QString digitos = QString::number(qAbs(valor));
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, '.');
    return valor < 0 ? "-" + digitos : digitos;
}

QString DuasCasas(double valor) {
    // Rounds to hundredths first. For example, 12.5 becomes 1250 and then "12,50".
    const qint64 centesimos = qRound64(valor * 100);
    return QString("%1,%2").arg(centesimos / 100).arg(centesimos % 100, 2, 10, QChar('0'));
}

ErroRede ErroGravacao(const QString& destino, const QString& host = {}) {
    return ErroRede(TipoErroRede::Arquivo, QString("Não foi possível gravar o arquivo %1.").arg(destino),
                    host);
}

ErroRede ErroStatus(const RespostaHttp& resposta, const QString& host, const QByteArray& corpo) {
    const QString status = QString("%1 %2").arg(resposta.status).arg(resposta.textoStatus).trimmed();
    return ErroRede(TipoErroRede::StatusHttp,
                    QString("O servidor %1 não entregou o arquivo: %2.").arg(host, status), host)
        .ComResposta(resposta.status, corpo);
}

} // namespace

QString TextoProgressoDownload(const ProgressoDownload& p) {
    const qint64 s = p.segundosDecorridos;
    // Hours are not wrapped, so a download over 99 hours shows more digits.
    const QString tempo = QString::asprintf("%.2lld:%.2lld:%.2lld", s / 3600, s / 60 % 60, s % 60);
    return DuasCasas(p.bytesPorSegundo / 1024) + " KB/s  -  " + Milhares(qRound64(p.recebidos / 1024.0)) +
           " / " + Milhares(qRound64(p.total / 1024.0)) + " KB  -  " + tempo;
}

Download::Download() {
    // A total time of 0 means no limit for libcurl, so only the low-speed check ends a stalled
    // download.
    m_opcoes.tempoTotalMs = 0;
}

Download::Download(OpcoesHttp opcoes) : m_opcoes(std::move(opcoes)) {}

RespostaHttp Download::Baixa(const QString& url, const QString& destino) {
    return Baixa(RequisicaoHttp{"GET", url, {}, {}, {}}, destino);
}

RespostaHttp Download::Baixa(const RequisicaoHttp& requisicao, const QString& destino) {
    TransferenciaHttp transferencia(requisicao, m_opcoes);
    CURL* c = transferencia.Handle();
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Download::Progride);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // libcurl aborts when fewer than 1 byte per second arrives for m_segundosSemDados seconds.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_segundosSemDados));

    // The destination folder is created if missing, because QSaveFile needs it to place its
    // temporary file.
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw ErroGravacao(destino);

    QByteArray corpoErro;
    bool falhaGravacao = false;
    auto recebe = [&](const char* dados, size_t tamanho) {
        const int status = transferencia.StatusAtual();
        // A body that arrives under a non-success status is kept for the error and never reaches
        // the file.
        if (status < 200 || status >= 300) {
            corpoErro.append(dados, qsizetype(tamanho));
            return true;
        }
        // A short write makes the callback return false and sets falhaGravacao, which the catch
        // below uses to report a file error.
        falhaGravacao = arquivo.write(dados, qint64(tamanho)) != qint64(tamanho);
        return !falhaGravacao;
    };

    m_relogio.start();
    m_ultimoAvisoMs = 0;
    Informa(EstadoDownload::Conectando, 0, 0);
    RespostaHttp resposta;
    try {
        resposta = transferencia.Executa(recebe);
    } catch (ErroRede& erro) {
        arquivo.cancelWriting();
        if (erro.Tipo() == TipoErroRede::Cancelado)
            m_cancelado = false;
        if (falhaGravacao)
            throw ErroGravacao(destino, transferencia.Host());
        throw;
    }
    if (!resposta.Sucesso()) {
        arquivo.cancelWriting();
        throw ErroStatus(resposta, transferencia.Host(), corpoErro);
    }
    const qint64 tamanho = arquivo.size();
    if (!arquivo.commit())
        throw ErroGravacao(destino, transferencia.Host());
    Informa(EstadoDownload::Concluido, tamanho,
            qMax(tamanho, resposta.Cabecalho("Content-Length").toLongLong()));
    return resposta;
}

int Download::Progride(void* eu, curl_off_t total, curl_off_t recebidos, curl_off_t, curl_off_t) {
    auto* d = static_cast<Download*>(eu);
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which Curl maps to
    // Cancelado.
    if (d->m_cancelado)
        return 1;
    const qint64 agora = d->m_relogio.elapsed();
    // No report is made before the first byte, and none sooner than IntervaloAvisosMs after the
    // last one.
    if (recebidos > 0 && agora - d->m_ultimoAvisoMs >= IntervaloAvisosMs) {
        d->m_ultimoAvisoMs = agora;
        d->Informa(EstadoDownload::Recebendo, recebidos, total);
    }
    return 0;
}

void Download::Informa(EstadoDownload estado, qint64 recebidos, qint64 total) {
    if (!m_acompanhamento)
        return;
    const qint64 decorridoMs = m_relogio.elapsed();
    ProgressoDownload p;
    p.estado = estado;
    p.recebidos = recebidos;
    p.total = total;
    // Computes the average since the start. For example, 51200 bytes in 2000 ms gives 25600
    // bytes/s, shown as "25,00 KB/s".
    p.bytesPorSegundo = decorridoMs > 0 ? recebidos * 1000.0 / decorridoMs : 0;
    p.segundosDecorridos = decorridoMs / 1000;
    m_acompanhamento(p);
}

} // namespace Rede
