/*
 * Loads a client certificate from PKCS#12 bytes, read from a file or passed in memory, and parses
 * them with OpenSSL. Parsing checks the password and that both a private key and a certificate are
 * present. Only the holder's common name and the expiry date are kept from the parse. The raw
 * bytes and the password stay in the object for callers of Pkcs12 and Senha. They are wiped when
 * the object is assigned over, fails to open or is destroyed.
 */
#include "platform/rede/CertificadoCliente.h"

#include "platform/rede/ErroRede.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace Rede {

namespace {

// A1 certificates exported by older tools are encrypted with RC2 or 3DES, which
// OpenSSL 3 keeps in its legacy provider. Loading it (with the default one, which an
// explicit load would otherwise switch off) lets both us and libcurl open them.
void CarregaProvedorLegado() {
    // call_once makes the providers load a single time per process, even when several threads open
    // certificates at once.
    static std::once_flag feito;
    std::call_once(feito, [] {
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
    });
}

struct Pkcs12Aberto {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> certificado{nullptr, X509_free};
};

bool TentaAbrir(const QByteArray& dados, const QByteArray& senha, Pkcs12Aberto& aberto, bool& senhaErrada) {
    // d2i_PKCS12_bio reads everything it needs, so the memory BIO can be freed before parsing.
    BIO* bio = BIO_new_mem_buf(dados.constData(), int(dados.size()));
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    senhaErrada = false;
    if (!p12)
        return false;
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    // The error queue is cleared before parsing, so that the reason read below belongs to this
    // call. It is cleared again afterwards, so that no error is left for later OpenSSL users.
    ERR_clear_error();
    const bool ok = PKCS12_parse(p12, senha.constData(), &chave, &certificado, &cadeia) == 1;
    if (!ok)
        senhaErrada = ERR_GET_REASON(ERR_peek_last_error()) == PKCS12_R_MAC_VERIFY_FAILURE;
    ERR_clear_error();
    PKCS12_free(p12);
    // The CA chain is not kept. The key and certificate pass to aberto even when parsing failed,
    // and either may be null.
    sk_X509_pop_free(cadeia, X509_free);
    aberto.chave.reset(chave);
    aberto.certificado.reset(certificado);
    return ok;
}

QDateTime DataAsn1(const ASN1_TIME* tempo) {
    tm t{};
    if (!tempo || ASN1_TIME_to_tm(tempo, &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, hence the offsets. A null or
    // unconvertible time gives an invalid QDateTime.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

QString NomeComum(X509* certificado) {
    // The buffer starts zeroed, so the name is empty when the subject has no common name. A longer
    // name is cut to fit 256 bytes.
    char nome[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificado), NID_commonName, nome, sizeof nome);
    return QString::fromUtf8(nome);
}

} // namespace

CertificadoCliente::CertificadoCliente(const QString& arquivo, const QByteArray& senha) : m_senha(senha) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroRede(
            TipoErroRede::Arquivo,
            QString("Não foi possível ler o certificado digital %1.").arg(QFileInfo(arquivo).fileName()));
    // Error messages use only the file name, never the full path.
    m_pkcs12 = f.readAll();
    Abre(QFileInfo(arquivo).fileName());
}

CertificadoCliente CertificadoCliente::DeDados(const QByteArray& pkcs12, const QByteArray& senha) {
    CertificadoCliente c;
    c.m_pkcs12 = pkcs12;
    c.m_senha = senha;
    // "informado" stands in for the file name in error messages about in-memory data.
    c.Abre("informado");
    return c;
}

CertificadoCliente::~CertificadoCliente() {
    Apaga();
}

CertificadoCliente& CertificadoCliente::operator=(const CertificadoCliente& outro) {
    // The self-assignment guard stops Apaga from wiping the very data about to be copied. The
    // holder and expiry are copied as they are, with no second parse.
    if (this != &outro) {
        Apaga();
        m_pkcs12 = outro.m_pkcs12;
        m_senha = outro.m_senha;
        m_titular = outro.m_titular;
        m_validoAte = outro.m_validoAte;
    }
    return *this;
}

void CertificadoCliente::Abre(const QString& origem) {
    Pkcs12Aberto aberto;
    bool senhaErrada = false;
    bool ok = TentaAbrir(m_pkcs12, m_senha, aberto, senhaErrada);
    // The first attempt runs without the legacy provider. It is retried with that provider only
    // when the failure was not a wrong password, since a wrong password would fail again.
    if (!ok && !senhaErrada) {
        CarregaProvedorLegado();
        ok = TentaAbrir(m_pkcs12, m_senha, aberto, senhaErrada);
    }
    if (!ok || !aberto.chave || !aberto.certificado) {
        // The bytes and password are wiped before the exception leaves, so a certificate that
        // failed to open holds nothing and Vazio returns true.
        Apaga();
        throw ErroRede(TipoErroRede::Certificado,
                       senhaErrada ? QString("Senha do certificado digital %1 incorreta.").arg(origem)
                                   : QString("O certificado digital %1 não é um arquivo PKCS#12 "
                                             "com certificado e chave privada.")
                                         .arg(origem));
    }
    m_titular = NomeComum(aberto.certificado.get());
    m_validoAte = DataAsn1(X509_get0_notAfter(aberto.certificado.get()));
}

// Wipes the data this object alone holds; data still shared with a copy stays for that copy.
void CertificadoCliente::Apaga() {
    if (m_senha.isDetached() && !m_senha.isEmpty())
        OPENSSL_cleanse(m_senha.data(), size_t(m_senha.size()));
    if (m_pkcs12.isDetached() && !m_pkcs12.isEmpty())
        OPENSSL_cleanse(m_pkcs12.data(), size_t(m_pkcs12.size()));
    // Clearing after the wipe drops this object's reference, so Vazio becomes true.
    m_senha.clear();
    m_pkcs12.clear();
}

} // namespace Rede
