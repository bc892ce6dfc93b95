#include "ServidorTeste.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

EVP_PKEY* NovaChave() {
    // Each call generates a fresh EC key pair on the P-256 curve, so every certificate below has a
    // key of its own.
    return EVP_EC_gen("P-256");
}

void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    // Issuer first, then subject, so that extension values referring to the issuer can be
    // resolved; Emite passes the certificate itself as issuer when it self-signs.
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without an issuer the certificate signs itself.
X509* Emite(EVP_PKEY* chave, const char* nome, X509* emissor, EVP_PKEY* chaveEmissor, bool ca,
            const char* san) {
    // The counter is function-static, so the certificates issued in one process get serials 1, 2,
    // 3 and so on with no repeats.
    static long serie = 1;
    X509* cert = X509_new();
    // The value 2 means X.509 v3, which is needed for the extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serie++);
    // Valid from one hour before now until 30 days after (3600 × 24 × 30 seconds), so the
    // certificate is already valid when the test runs.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
    X509_set_pubkey(cert, chave);
    X509_NAME* sujeito = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1,
                               -1, 0);
    X509_set_issuer_name(cert, emissor ? X509_get_subject_name(emissor) : sujeito);
    // CA certificates get a critical CA:TRUE and leaf certificates get CA:FALSE, which lets
    // verification tell the CA apart from the server and client certificates.
    Extensao(cert, emissor ? emissor : cert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (san)
        Extensao(cert, emissor ? emissor : cert, NID_subject_alt_name, san);
    // Signed with SHA-256 using the issuer's key when one is given, otherwise with the
    // certificate's own key.
    X509_sign(cert, chaveEmissor ? chaveEmissor : chave, EVP_sha256());
    return cert;
}

QByteArray Pkcs12(EVP_PKEY* chave, X509* cert, const char* senha, OSSL_LIB_CTX* contexto, int nidCifra) {
    // A nidCifra of 0 leaves the algorithms to PKCS12_create_ex's defaults, and the same NID is
    // used for both the key and the certificate encryption. A null contexto means the process's
    // default library context.
    PKCS12* p12 = PKCS12_create_ex(senha, "cliente", chave, cert, nullptr, nidCifra, nidCifra, 0, 0, 0,
                                   contexto, nullptr);
    if (!p12)
        throw std::runtime_error("PKCS12_create_ex");
    unsigned char* dados = nullptr;
    // With a null output pointer, i2d_PKCS12 allocates the DER buffer; it is copied into the
    // QByteArray before OPENSSL_free releases it.
    const int tamanho = i2d_PKCS12(p12, &dados);
    QByteArray resultado(reinterpret_cast<char*>(dados), tamanho);
    OPENSSL_free(dados);
    PKCS12_free(p12);
    return resultado;
}

void GravaPem(const QString& caminho, X509* cert) {
    BIO* bio = BIO_new_file(caminho.toLocal8Bit().constData(), "w");
    PEM_write_bio_X509(bio, cert);
    BIO_free(bio);
}

// A server-method context that holds its own references to the certificate and key; the caller
// frees the context.
SSL_CTX* Contexto(X509* cert, EVP_PKEY* chave) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, chave);
    return ctx;
}

} // namespace

CertificadosTeste::CertificadosTeste() {
    EVP_PKEY* chaveCA = NovaChave();
    X509* ca = Emite(chaveCA, "CA de teste", nullptr, nullptr, true, nullptr);
    EVP_PKEY* chaveServidor = NovaChave();
    X509* servidor = Emite(chaveServidor, "servidor", ca, chaveCA, false, "IP:127.0.0.1,DNS:localhost");
    EVP_PKEY* chaveCliente = NovaChave();
    // This common name is the one NomeClienteTls reports after a client authenticates with the
    // PKCS#12 files.
    X509* cliente = Emite(chaveCliente, "Loja Teste:12345678000195", ca, chaveCA, false, nullptr);
    EVP_PKEY* chaveSolta = NovaChave();
    // It has the same SAN as the server certificate, so the only thing that differs is the missing
    // chain to the CA.
    X509* solto = Emite(chaveSolta, "autoassinado", nullptr, nullptr, true, "IP:127.0.0.1,DNS:localhost");

    arquivoCA = pasta.filePath("ca.pem");
    GravaPem(arquivoCA, ca);
    // The modern file uses the default algorithms in the default context.
    clienteP12 = Pkcs12(chaveCliente, cliente, senhaCliente.constData(), nullptr, 0);
    // The legacy file is made in a context of its own, so the process's default context
    // stays without the legacy provider, as in a program that never loaded it.
    OSSL_LIB_CTX* legado = OSSL_LIB_CTX_new();
    // Loading a provider by hand stops a new context from loading the default provider on its own,
    // so it is loaded here next to legacy, which supplies RC2.
    OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(legado, "default");
    OSSL_PROVIDER* rc2 = OSSL_PROVIDER_load(legado, "legacy");
    clienteP12Legado =
        Pkcs12(chaveCliente, cliente, senhaCliente.constData(), legado, NID_pbe_WithSHA1And40BitRC2_CBC);
    // The providers are unloaded before their context is freed.
    OSSL_PROVIDER_unload(rc2);
    OSSL_PROVIDER_unload(padrao);
    OSSL_LIB_CTX_free(legado);

    contextoServidor = Contexto(servidor, chaveServidor);
    contextoAutoAssinado = Contexto(solto, chaveSolta);
    // A separate context with the same certificate and key, so that enabling peer verification
    // here leaves contextoServidor unchanged.
    contextoExigeCliente = Contexto(servidor, chaveServidor);
    SSL_CTX_load_verify_locations(contextoExigeCliente, arquivoCA.toLocal8Bit().constData(), nullptr);
    // The handshake fails when the client sends no certificate, or one that does not chain to
    // ca.pem.
    SSL_CTX_set_verify(contextoExigeCliente, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    // The SSL_CTX_use_* calls took their own references, so the local certificates and keys can be
    // released now.
    for (X509* c : {ca, servidor, cliente, solto})
        X509_free(c);
    for (EVP_PKEY* k : {chaveCA, chaveServidor, chaveCliente, chaveSolta})
        EVP_PKEY_free(k);
}

CertificadosTeste::~CertificadosTeste() {
    SSL_CTX_free(contextoServidor);
    SSL_CTX_free(contextoExigeCliente);
    SSL_CTX_free(contextoAutoAssinado);
}

// SSL_shutdown sends close_notify before the SSL object is freed; the socket is closed whether the
// connection used TLS or not.
ConexaoTeste::~ConexaoTeste() {
    if (m_ssl) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    ::close(m_fd);
}

// Runs the server side of the handshake on the already accepted socket. On failure the SSL object
// is discarded and m_ssl reset, so EmTls stays false and reads go back to plain recv.
bool ConexaoTeste::IniciaTls(SSL_CTX* contexto) {
    m_ssl = SSL_new(contexto);
    SSL_set_fd(m_ssl, m_fd);
    if (SSL_accept(m_ssl) == 1)
        return true;
    SSL_free(m_ssl);
    m_ssl = nullptr;
    return false;
}

QString ConexaoTeste::NomeClienteTls() const {
    // The get0 variant adds no reference, so there is nothing to free. The result is empty when
    // there is no TLS or the client sent no certificate.
    X509* cert = m_ssl ? SSL_get0_peer_certificate(m_ssl) : nullptr;
    if (!cert)
        return {};
    char nome[256] = {};
    // The common name is copied into a 256-byte buffer, truncated if it is longer.
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, nome, sizeof nome);
    return QString::fromUtf8(nome);
}

// One read of up to 16 KiB through TLS or recv. It returns false on close, on error, or when the
// five-second SO_RCVTIMEO expires, and leaves m_buffer untouched in those cases.
bool ConexaoTeste::Enche() {
    char dados[16384];
    const int n = m_ssl ? SSL_read(m_ssl, dados, sizeof dados) : int(::recv(m_fd, dados, sizeof dados, 0));
    if (n <= 0)
        return false;
    m_buffer.append(dados, n);
    return true;
}

QByteArray ConexaoTeste::LeLinha() {
    // If the peer closes before a newline arrives, an empty array is returned and the partial
    // bytes stay in m_buffer.
    while (!m_buffer.contains('\n'))
        if (!Enche())
            return {};
    const qsizetype fim = m_buffer.indexOf('\n') + 1;
    const QByteArray linha = m_buffer.left(fim);
    m_buffer.remove(0, fim);
    return linha;
}

// Returns fewer bytes than asked for when the connection ends first; a tamanho of 0 returns empty
// without reading.
QByteArray ConexaoTeste::Le(qsizetype tamanho) {
    while (m_buffer.size() < tamanho)
        if (!Enche())
            break;
    const QByteArray dados = m_buffer.left(tamanho);
    m_buffer.remove(0, dados.size());
    return dados;
}

void ConexaoTeste::Escreve(const QByteArray& dados) {
    if (m_ssl)
        SSL_write(m_ssl, dados.constData(), int(dados.size()));
    else
        ::send(m_fd, dados.constData(), size_t(dados.size()), MSG_NOSIGNAL);
}

void ConexaoTeste::AguardaFechamento() {
    while (Enche()) {
    }
}

ServidorTeste::ServidorTeste(Atendimento atendimento, SSL_CTX* tlsImplicito)
    : m_atendimento(std::move(atendimento)), m_tls(tlsImplicito) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, so bind gets a free port from the kernel and getsockname
    // reads it back into m_porta.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(m_fd, 8) != 0)
        throw std::runtime_error("servidor de teste sem porta");
    socklen_t tamanho = sizeof endereco;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    m_porta = ntohs(endereco.sin_port);
    // The thread starts last, once m_fd and m_porta are ready for Laco and for callers of Porta.
    m_thread = std::thread([this] { Laco(); });
}

ServidorTeste::~ServidorTeste() {
    // Laco sees the flag within its 50 ms poll timeout. If a handler is still running, join waits
    // for it, and only then is the listening socket closed.
    m_parar = true;
    m_thread.join();
    ::close(m_fd);
}

QString ServidorTeste::Url(const QString& caminho, const QString& esquema) const {
    return QString("%1://127.0.0.1:%2%3").arg(esquema).arg(m_porta).arg(caminho);
}

// Every read of a connection gives up after five seconds, so a test never hangs here.
void ServidorTeste::Laco() {
    while (!m_parar) {
        // Polling with a 50 ms timeout instead of blocking in accept lets the loop recheck
        // m_parar.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_fd, nullptr, nullptr);
        if (fd < 0)
            continue;
        timeval limite{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        // The connection lives only for one pass of the loop, so its socket is closed before the
        // next accept, and connections are served strictly one after another.
        ConexaoTeste conexao(fd);
        // A failed handshake drops the connection without calling the handler.
        if (m_tls && !conexao.IniciaTls(m_tls))
            continue;
        m_atendimento(conexao);
    }
}

RequisicaoRecebida LeRequisicao(ConexaoTeste& conexao) {
    RequisicaoRecebida r;
    // Only the method and the target are kept from the request line; the HTTP version is ignored.
    const QList<QByteArray> inicio = conexao.LeLinha().trimmed().split(' ');
    r.metodo = inicio.value(0);
    r.alvo = inicio.value(1);
    // Headers are read until a blank line, or until the peer closes, since LeLinha then returns
    // empty. A repeated header name keeps its last value.
    for (QByteArray linha = conexao.LeLinha().trimmed(); !linha.isEmpty();
         linha = conexao.LeLinha().trimmed()) {
        const qsizetype p = linha.indexOf(':');
        r.cabecalhos.insert(linha.left(p).trimmed().toLower(), linha.mid(p + 1).trimmed());
    }
    // A missing or non-numeric content-length converts to 0, so no body is read.
    r.corpo = conexao.Le(r.cabecalhos.value("content-length").toLongLong());
    return r;
}

void Responde(ConexaoTeste& conexao, int status, const QByteArray& texto, const QByteArray& corpo,
              const QList<QByteArray>& cabecalhos) {
    // For example, status 200, texto "OK" and corpo "abc" give "HTTP/1.1 200 OK\r\nContent-Length:
    // 3\r\nConnection: close\r\n\r\nabc". Extra headers come without their CRLF and are placed
    // before these two.
    QByteArray resposta = "HTTP/1.1 " + QByteArray::number(status) + " " + texto + "\r\n";
    for (const QByteArray& c : cabecalhos)
        resposta += c + "\r\n";
    resposta +=
        "Content-Length: " + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
    conexao.Escreve(resposta);
}

ServidorHttp::ServidorHttp(Tratamento tratamento, SSL_CTX* tls)
    : m_tratamento(std::move(tratamento)), m_esquema(tls ? "https" : "http"),
      m_servidor(
          [this](ConexaoTeste& conexao) {
              const RequisicaoRecebida r = LeRequisicao(conexao);
              {
                  std::lock_guard trava(m_mutex);
                  // The request is stored before the handler runs, so it appears in Recebidas even
                  // when the handler never answers.
                  m_recebidas.append(r);
              }
              m_tratamento(r, conexao);
          },
          tls) {}

QList<RequisicaoRecebida> ServidorHttp::Recebidas() {
    // A copy is returned under the lock, because the server thread may be appending at the same
    // time.
    std::lock_guard trava(m_mutex);
    return m_recebidas;
}
