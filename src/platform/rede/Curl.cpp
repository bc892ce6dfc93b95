/*
 * Holds the libcurl helpers shared by the network code. It initialises the library once per
 * process and creates easy handles with the given time limits. It applies TLS settings, passing
 * any client certificate to libcurl as in-memory PKCS#12. It also grows header lists and turns a
 * failed transfer's CURLcode into an ErroRede with a Portuguese message naming the host.
 */
#include "platform/rede/Curl.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <mutex>

namespace Rede {
// Messages below info level in this category are off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcRede, "pdv.rede", QtInfoMsg)
}

namespace Rede::Curl {

namespace {

void InicializaUmaVez() {
    static std::once_flag feito;
    // curl_global_init is not thread-safe, so call_once runs it one time before any handle exists.
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every code not listed here maps to Outro.
TipoErroRede TipoDe(CURLcode codigo) {
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TipoErroRede::Resolucao;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TipoErroRede::Conexao;
    case CURLE_OPERATION_TIMEDOUT:
        return TipoErroRede::TempoEsgotado;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return TipoErroRede::Tls;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
        return TipoErroRede::Certificado;
    case CURLE_LOGIN_DENIED:
        return TipoErroRede::Autenticacao;
    case CURLE_ABORTED_BY_CALLBACK:
        return TipoErroRede::Cancelado;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return TipoErroRede::Arquivo;
    default:
        return TipoErroRede::Outro;
    }
}

QString Texto(TipoErroRede tipo, const QString& host) {
    switch (tipo) {
    case TipoErroRede::Resolucao:
        return QString("Não foi possível localizar o servidor %1.").arg(host);
    case TipoErroRede::Conexao:
        return QString("Não foi possível conectar ao servidor %1 ou a conexão foi interrompida.").arg(host);
    case TipoErroRede::TempoEsgotado:
        return QString("Tempo esgotado aguardando o servidor %1.").arg(host);
    case TipoErroRede::Tls:
        return QString("Falha na conexão segura com o servidor %1: o certificado do servidor não foi aceito "
                       "ou a negociação TLS falhou.")
            .arg(host);
    case TipoErroRede::Certificado:
        return QString("O certificado digital não pôde ser usado na conexão com %1.").arg(host);
    case TipoErroRede::Autenticacao:
        return QString("O servidor %1 recusou o usuário ou a senha.").arg(host);
    case TipoErroRede::Cancelado:
        // A cancellation is the user's own act, so its message names no host.
        return QString("Operação cancelada.");
    case TipoErroRede::Arquivo:
        return QString("Falha ao ler ou gravar o arquivo da transferência com %1.").arg(host);
    default:
        return QString("Falha na comunicação com o servidor %1.").arg(host);
    }
}

} // namespace

Easy NovoEasy(int tempoConexaoMs, int tempoTotalMs) {
    InicializaUmaVez();
    Easy c(curl_easy_init());
    if (!c)
        throw ErroRede(TipoErroRede::Outro, "Não foi possível iniciar a biblioteca de rede.");
    // NOSIGNAL stops libcurl from using signals for its timeouts, which libcurl needs when handles
    // run on several threads.
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_PROXY, "");
    // libcurl treats 0 as no limit for both timeouts.
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, long(tempoConexaoMs));
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, long(tempoTotalMs));
    return c;
}

void AplicaSeguranca(CURL* c, const Seguranca& seguranca) {
    // Host-name checking (2) is tied to peer verification, so turning off verificaPeer disables
    // both checks.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, seguranca.verificaPeer ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, seguranca.verificaPeer ? 2L : 0L);
    // An unreadable CA file fails here, before any connection, with an Arquivo error rather than a
    // TLS error.
    if (!seguranca.arquivoCA.isEmpty() && !QFileInfo(seguranca.arquivoCA).isReadable())
        throw ErroRede(
            TipoErroRede::Arquivo,
            QString("Arquivo de autoridades certificadoras não encontrado: %1.").arg(seguranca.arquivoCA));
    if (!seguranca.arquivoCA.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, seguranca.arquivoCA.toLocal8Bit().constData());
    if (seguranca.certificado.Vazio())
        return;
    // The blob and the password are copied by libcurl into the handle and freed with it.
    curl_blob blob{const_cast<char*>(seguranca.certificado.Pkcs12().constData()),
                   size_t(seguranca.certificado.Pkcs12().size()), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, seguranca.certificado.Senha().constData());
}

void Acrescenta(Lista& lista, const QByteArray& linha) {
    // curl_slist_append returns the head of the list, which is the same pointer when the list
    // already has nodes. On failure it leaves the list untouched.
    curl_slist* nova = curl_slist_append(lista.get(), linha.constData());
    if (!nova)
        throw ErroRede(TipoErroRede::Outro, "Memória insuficiente para montar a requisição.");
    // Releasing before reset stops unique_ptr from freeing the old head, whose nodes now belong to
    // the new list.
    lista.release();
    lista.reset(nova);
}

ErroRede Erro(CURLcode codigo, const QString& host, const char* detalhe) {
    const TipoErroRede tipo = TipoDe(codigo);
    // libcurl's own text and the detail go only to the log; the error carries the message for the
    // user.
    qCWarning(lcRede) << host << curl_easy_strerror(codigo) << detalhe;
    return ErroRede(tipo, Texto(tipo, host), host);
}

} // namespace Rede::Curl
