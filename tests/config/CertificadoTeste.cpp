/*
 * Builds a throwaway certificate with OpenSSL from a fresh 2048-bit RSA key. The X.509 certificate
 * is issued by its own subject, signed with that key using SHA-256, and optionally carries a CNPJ
 * alternative name. It is packed as DER PKCS#12 under the given password, and Grava writes those
 * bytes to a file.
 */
#include "CertificadoTeste.h"
#include "platform/nfe/CertificadosTreinamento.h"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>
#include <stdexcept>

QByteArray CertificadoTeste::Pkcs12(const QString& senha) const {
    EVP_PKEY* chave = EVP_RSA_gen(2048);
    X509* x509 = X509_new();
    // Version field 2 means X.509 v3, which extensions such as the alternative name require.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), serie);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), long(diasValidade) * 24 * 3600);
    X509_set_pubkey(x509, chave);
    X509_NAME* nome = X509_get_subject_name(x509);
    const QByteArray cn = titular.toUtf8();
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    X509_set_issuer_name(x509, nome);
    if (!cnpjAlternativo.isEmpty())
        CertificadosTreinamento::AcrescentaCnpj(x509, cnpjAlternativo.toLatin1());
    X509_sign(x509, chave, EVP_sha256());
    const QByteArray s = senha.toUtf8();
    PKCS12* p12 = PKCS12_create(s.constData(), "teste", chave, x509, nullptr, 0, 0, 0, 0, 0);
    unsigned char* dados = nullptr;
    const int tamanho = i2d_PKCS12(p12, &dados);
    // The DER bytes are copied before the OpenSSL buffer is freed, and the size is checked only
    // after every OpenSSL object has been released.
    QByteArray resultado(reinterpret_cast<const char*>(dados), tamanho);
    OPENSSL_free(dados);
    PKCS12_free(p12);
    X509_free(x509);
    EVP_PKEY_free(chave);
    if (tamanho <= 0)
        throw std::runtime_error("PKCS#12 de teste não foi criado");
    return resultado;
}

void CertificadoTeste::Grava(const QString& arquivo, const QString& senha) const {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(Pkcs12(senha)) < 0)
        throw std::runtime_error("Não foi possível gravar o certificado de teste");
}
