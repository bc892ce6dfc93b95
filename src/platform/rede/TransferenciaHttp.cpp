/*
 * Sets up and runs one HTTP request on its own libcurl handle. The constructor checks the URL,
 * then applies options, method, headers and two callbacks that receive this object; bad input
 * throws ErroRede before anything is sent. Executa stores the optional receptor and performs the
 * transfer. During it, RecebeCabecalho feeds LinhaCabecalho, which restarts the answer at each
 * status line, and RecebeCorpo keeps the body or passes each piece to the receptor. The request is
 * held by reference and its body is given to curl without a copy, so it must outlive the object.
 */
#include "platform/rede/TransferenciaHttp.h"

#include <QUrl>

namespace Rede {

namespace {

bool TemQuebraDeLinha(const QByteArray& texto) {
    return texto.contains('\r') || texto.contains('\n');
}

// Only http and https URLs with a host are accepted. The error shows the URL without user info and
// query, so credentials or tokens in them are not displayed.
QString HostDe(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (esquema != "http" && esquema != "https"))
        throw ErroRede(TipoErroRede::Outro,
                       QString("Endereço inválido para uma requisição HTTP: \"%1\".")
                           .arg(u.isValid() ? u.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                            : QString("?")));
    return u.host();
}

} // namespace

TransferenciaHttp::TransferenciaHttp(const RequisicaoHttp& requisicao, const OpcoesHttp& opcoes)
    : m_requisicao(requisicao), m_host(HostDe(requisicao.url)),
      m_easy(Curl::NovoEasy(opcoes.tempoConexaoMs, opcoes.tempoTotalMs)) {
    CURL* c = m_easy.get();
    curl_easy_setopt(c, CURLOPT_URL, requisicao.url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols as the first request.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, opcoes.seguirRedirecionamentos ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, opcoes.agente.constData());
    // m_detalhe is a member, so it lives as long as the handle that writes to it.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_detalhe);
    if (opcoes.exigeTls12)
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!opcoes.proxy.isEmpty())
        curl_easy_setopt(c, CURLOPT_PROXY, opcoes.proxy.toUtf8().constData());
    Curl::AplicaSeguranca(c, {opcoes.verificaPeer, opcoes.arquivoCA, opcoes.certificado});
    AplicaMetodo();
    AplicaCabecalhos();
    // The handle keeps this pointer, so both callbacks reach this object's answer and receptor
    // during Executa.
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TransferenciaHttp::RecebeCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TransferenciaHttp::RecebeCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
}

void TransferenciaHttp::AplicaMetodo() {
    CURL* c = m_easy.get();
    const QByteArray& metodo = m_requisicao.metodo;
    if (metodo == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        return;
    }
    // Any method other than GET, POST, PUT or DELETE throws here, inside the constructor.
    if (metodo != "POST" && metodo != "PUT" && metodo != "DELETE")
        throw ErroRede(TipoErroRede::Outro, QString("Método HTTP não suportado: %1.").arg(metodo));
    // POST and PUT always send their body, even when empty; DELETE sends one only when it has one.
    // POSTFIELDS does not copy, so the body lives in the referenced request.
    if (metodo != "DELETE" || !m_requisicao.corpo.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, m_requisicao.corpo.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_requisicao.corpo.size()));
    }
    // PUT and DELETE keep the POST body setup but send their own method name.
    if (metodo != "POST")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
}

void TransferenciaHttp::AplicaCabecalhos() {
    bool temTipo = false;
    for (const auto& [nome, valor] : m_requisicao.cabecalhos) {
        // A name with ':' or a line break, or a value with a line break, would split into extra
        // headers, so it throws.
        if (nome.isEmpty() || nome.contains(':') || TemQuebraDeLinha(nome) || TemQuebraDeLinha(valor))
            throw ErroRede(TipoErroRede::Outro, QString("Cabeçalho HTTP inválido: \"%1\".").arg(nome));
        temTipo = temTipo || nome.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // "Name;" is libcurl's way of sending a header with an empty value.
        Curl::Acrescenta(m_cabecalhos, valor.isEmpty() ? nome + ";" : nome + ": " + valor);
    }
    const bool levaCorpo = m_requisicao.metodo != "GET" && m_requisicao.metodo != "DELETE";
    // A caller's Content-Type wins. Without one, POST and PUT always get a type; GET and DELETE
    // get one only when they carry a body. The default is application/octet-stream.
    if (!temTipo && (levaCorpo || !m_requisicao.corpo.isEmpty())) {
        if (TemQuebraDeLinha(m_requisicao.tipoConteudo))
            throw ErroRede(TipoErroRede::Outro, "Tipo de conteúdo HTTP inválido.");
        const QByteArray tipo = m_requisicao.tipoConteudo.isEmpty() ? QByteArray("application/octet-stream")
                                                                    : m_requisicao.tipoConteudo;
        Curl::Acrescenta(m_cabecalhos, "Content-Type: " + tipo);
    }
    // Sends the body at once instead of waiting for a "100 Continue" that many servers never send.
    Curl::Acrescenta(m_cabecalhos, "Expect:");
    curl_easy_setopt(m_easy.get(), CURLOPT_HTTPHEADER, m_cabecalhos.get());
}

RespostaHttp TransferenciaHttp::Executa(const Receptor& receptor) {
    m_receptor = receptor;
    const CURLcode codigo = curl_easy_perform(m_easy.get());
    // The reason curl wrote into m_detalhe goes into the error, with the host.
    if (codigo != CURLE_OK)
        throw Curl::Erro(codigo, m_host, m_detalhe);
    long status = 0;
    // The status curl reports at the end replaces the one read from the header lines.
    curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status);
    m_resposta.status = int(status);
    qCDebug(lcRede) << m_requisicao.metodo << m_host << m_resposta.status;
    return m_resposta;
}

// A status line starts a new answer (after a redirect, or a "100 Continue"): the headers
// kept are those of the last one.
void TransferenciaHttp::LinhaCabecalho(const QByteArray& bruta) {
    // Trimming drops the CRLF; the blank line that ends the headers becomes empty and, having no
    // ':', is ignored.
    const QByteArray linha = bruta.trimmed();
    if (linha.startsWith("HTTP/")) {
        const QList<QByteArray> partes = linha.split(' ');
        // "HTTP/1.1 404 Not Found" gives 404 and "Not Found"; "HTTP/2 200" gives 200 and an empty
        // text.
        m_resposta.status = partes.value(1).toInt();
        m_resposta.textoStatus = QString::fromLatin1(partes.mid(2).join(' '));
        m_resposta.cabecalhos.clear();
        return;
    }
    const qsizetype doisPontos = linha.indexOf(':');
    // A colon at position 0, or none at all, leaves the line out.
    if (doisPontos > 0)
        m_resposta.cabecalhos.append({linha.left(doisPontos).trimmed(), linha.mid(doisPontos + 1).trimmed()});
}

size_t TransferenciaHttp::RecebeCabecalho(char* dados, size_t tamanho, size_t itens, void* eu) {
    static_cast<TransferenciaHttp*>(eu)->LinhaCabecalho(QByteArray(dados, qsizetype(tamanho * itens)));
    // Returning the full size tells curl the line was taken; any other value would abort the
    // transfer.
    return tamanho * itens;
}

size_t TransferenciaHttp::RecebeCorpo(char* dados, size_t tamanho, size_t itens, void* eu) {
    auto* t = static_cast<TransferenciaHttp*>(eu);
    const size_t total = tamanho * itens;
    if (!t->m_receptor) {
        t->m_resposta.corpo.append(dados, qsizetype(total));
        return total;
    }
    // Returning 0 when the receptor answers false makes curl stop with a write error.
    return t->m_receptor(dados, total) ? total : 0;
}

QByteArray RespostaHttp::Cabecalho(const QByteArray& nome) const {
    // First match, ignoring case; an empty value when the header is absent.
    for (const auto& [n, valor] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

} // namespace Rede
