/*
 * Generates RSA-2048 keys and X.509 certificates in memory with OpenSSL and returns them as PEM,
 * or as DER-encoded PKCS#12 for the store's A1. Each issuing function builds a certificate with
 * Novo, adds extensions through Extensao or AcrescentaCnpj, signs it with SHA-256 in Assina, then
 * serializes it. Issued certificates first read the authority's PEM pair back with LeChave and
 * LeCertificado. PreparaPasta ties this to the disk, and a new authority there forces a new server
 * certificate. Every OpenSSL failure goes to Falha, which throws ErroNFe naming the step.
 */
#include "platform/nfe/CertificadosTreinamento.h"

#include "platform/nfe/ErroNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

namespace CertificadosTreinamento {

namespace {

// Deleter that calls the given OpenSSL free function, so the aliases below release their object on
// every exit path, including the throws from Falha.
template <typename T, void (*F)(T*)> struct Libera {
    void operator()(T* p) const { F(p); }
};
using Chave = std::unique_ptr<EVP_PKEY, Libera<EVP_PKEY, EVP_PKEY_free>>;
using Certificado = std::unique_ptr<X509, Libera<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Libera<BIO, BIO_free_all>>;

// Always throws, so callers need no code after it; `o` names the failing step in the message.
void Falha(const char* o) {
    throw ErroNFe(
        QStringLiteral("Não foi possível criar o certificado de treinamento (%1).").arg(QLatin1String(o)));
}

// BIO_get_mem_data points into the BIO's own buffer and QByteArray copies those bytes, so the
// result outlives the BIO its caller frees.
QByteArray Conteudo(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, int(n));
}

// The key is written unencrypted, with no cipher and no pass phrase, which is why PreparaPasta
// stores key files readable by the owner only.
QByteArray Pem(EVP_PKEY* chave) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr))
        Falha("chave");
    return Conteudo(bio.get());
}

QByteArray Pem(X509* x509) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(bio.get(), x509))
        Falha("certificado");
    return Conteudo(bio.get());
}

Chave LeChave(const QByteArray& pem) {
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Chave c(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!c)
        Falha("chave da autoridade");
    return c;
}

Certificado LeCertificado(const QByteArray& pem) {
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    Certificado c(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!c)
        Falha("certificado da autoridade");
    return c;
}

// Giving the context both issuer and subject lets values that depend on them, such as "hash" for
// the subject key identifier, be computed. X509_add_ext stores its own copy, so the local
// extension is freed.
void Extensao(X509* x509, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, x509, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!ext)
        Falha("extensão");
    X509_add_ext(x509, ext, -1);
    X509_EXTENSION_free(ext);
}

// A new certificate for `chave` named `nome`; issued by itself when `emissor` is null.
Certificado Novo(EVP_PKEY* chave, const QString& nome, int dias, X509* emissor) {
    Certificado x509(X509_new());
    // Version value 2 is X.509 v3, the version that carries extensions.
    X509_set_version(x509.get(), 2);
    // Random serial in [1, 2^30) from the system generator, so certificates from one authority are
    // unlikely to repeat a serial.
    ASN1_INTEGER_set(X509_get_serialNumber(x509.get()),
                     long(QRandomGenerator::system()->bounded(1, 1 << 30)));
    // Validity starts one hour back, so a checker whose clock runs slightly behind still accepts
    // it. The end is computed in long so that large day counts do not overflow int.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), long(dias) * 24 * 3600);
    X509_set_pubkey(x509.get(), chave);
    const QByteArray cn = nome.toUtf8();
    X509_NAME* sujeito = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    // With no issuer the subject doubles as issuer name, which is what makes the authority
    // self-issued; the signature comes later from Assina.
    X509_set_issuer_name(x509.get(), emissor ? X509_get_subject_name(emissor) : sujeito);
    return x509;
}

void Assina(X509* x509, EVP_PKEY* chaveEmissor) {
    if (!X509_sign(x509, chaveEmissor, EVP_sha256()))
        Falha("assinatura");
}

QByteArray LeArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroNFe(QStringLiteral("Não foi possível ler %1.").arg(arquivo));
    return f.readAll();
}

void GravaArquivo(const QString& arquivo, const QByteArray& dados, bool privado) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroNFe(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
    if (privado)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(dados) != dados.size())
        throw ErroNFe(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
}

} // namespace

Par CriaAutoridade(const QString& nome, int dias) {
    // Authority: CA:TRUE and a key usage limited to signing certificates and CRLs, both critical.
    // Its key identifier is the hash of its own key, and it signs itself.
    Chave chave(EVP_RSA_gen(2048));
    if (!chave)
        Falha("chave");
    Certificado x509 = Novo(chave.get(), nome, dias, nullptr);
    Extensao(x509.get(), x509.get(), NID_basic_constraints, "critical,CA:TRUE");
    Extensao(x509.get(), x509.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    Extensao(x509.get(), x509.get(), NID_subject_key_identifier, "hash");
    Assina(x509.get(), chave.get());
    return {Pem(chave.get()), Pem(x509.get())};
}

// The authority PEMs are parsed before any key is generated, so a bad authority fails early.
Par CriaServidor(const Par& autoridade, int dias) {
    Chave chaveAc = LeChave(autoridade.ChavePem);
    Certificado ac = LeCertificado(autoridade.CertificadoPem);
    Chave chave(EVP_RSA_gen(2048));
    if (!chave)
        Falha("chave");
    Certificado x509 = Novo(chave.get(), QStringLiteral("localhost"), dias, ac.get());
    Extensao(x509.get(), ac.get(), NID_basic_constraints, "CA:FALSE");
    Extensao(x509.get(), ac.get(), NID_ext_key_usage, "serverAuth");
    Extensao(x509.get(), ac.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    Assina(x509.get(), chaveAc.get());
    return {Pem(chave.get()), Pem(x509.get())};
}

QByteArray CriaA1(const Par& autoridade, const QString& razaoSocial, const QString& cnpj,
                  const QByteArray& senha, int dias) {
    Chave chaveAc = LeChave(autoridade.ChavePem);
    Certificado ac = LeCertificado(autoridade.CertificadoPem);
    Chave chave(EVP_RSA_gen(2048));
    if (!chave)
        Falha("chave");
    // Common name joins razão social and CNPJ with a colon, e.g. "Loja" and "X" give "Loja:X".
    Certificado x509 = Novo(chave.get(), razaoSocial + u':' + cnpj, dias, ac.get());
    Extensao(x509.get(), ac.get(), NID_basic_constraints, "CA:FALSE");
    Extensao(x509.get(), ac.get(), NID_ext_key_usage, "clientAuth,emailProtection");
    AcrescentaCnpj(x509.get(), cnpj.toLatin1());
    Assina(x509.get(), chaveAc.get());
    // PKCS12_create_ex takes a C string, so a terminating NUL is appended. The zero iteration
    // counts and key type leave those to OpenSSL's defaults.
    const QByteArray s = senha + QByteArray(1, '\0');
    // AES-256 and SHA-256 instead of the legacy RC2/3DES defaults, so OpenSSL 3 opens it as is.
    PKCS12* p12 = PKCS12_create_ex(s.constData(), "A1", chave.get(), x509.get(), nullptr, NID_aes_256_cbc,
                                   NID_aes_256_cbc, 0, 0, 0, nullptr, nullptr);
    if (!p12)
        Falha("PKCS#12");
    unsigned char* dados = nullptr;
    // With a null output pointer, i2d_PKCS12 allocates the DER buffer itself. The PKCS12 structure
    // is freed before the size check, and the buffer is freed with OPENSSL_free once copied.
    const int tamanho = i2d_PKCS12(p12, &dados);
    PKCS12_free(p12);
    if (tamanho <= 0)
        Falha("PKCS#12");
    QByteArray r(reinterpret_cast<const char*>(dados), tamanho);
    OPENSSL_free(dados);
    return r;
}

Par PreparaPasta(const QString& pasta) {
    QDir().mkpath(pasta);
    const QDir d(pasta);
    Par ac;
    // The authority is reused only when both of its files exist; otherwise a new one is written,
    // key first.
    if (QFileInfo::exists(d.filePath(QStringLiteral("autoridade.pem"))) &&
        QFileInfo::exists(d.filePath(QStringLiteral("autoridade-chave.pem")))) {
        ac.CertificadoPem = LeArquivo(d.filePath(QStringLiteral("autoridade.pem")));
        ac.ChavePem = LeArquivo(d.filePath(QStringLiteral("autoridade-chave.pem")));
    } else {
        ac = CriaAutoridade(QStringLiteral("AC de treinamento do PDV"));
        GravaArquivo(d.filePath(QStringLiteral("autoridade-chave.pem")), ac.ChavePem, true);
        GravaArquivo(d.filePath(QStringLiteral("autoridade.pem")), ac.CertificadoPem, false);
        // Removing servidor.pem makes the check below issue a server certificate under the new
        // authority.
        QFile::remove(d.filePath(QStringLiteral("servidor.pem")));
    }
    // A missing file of either half recreates the whole server pair; only the authority pair is
    // returned.
    if (!QFileInfo::exists(d.filePath(QStringLiteral("servidor.pem"))) ||
        !QFileInfo::exists(d.filePath(QStringLiteral("servidor-chave.pem")))) {
        const Par servidor = CriaServidor(ac);
        GravaArquivo(d.filePath(QStringLiteral("servidor-chave.pem")), servidor.ChavePem, true);
        GravaArquivo(d.filePath(QStringLiteral("servidor.pem")), servidor.CertificadoPem, false);
    }
    return ac;
}

// Builds a one-entry GeneralNames holding an otherName with the CNPJ as an OCTET STRING and
// encodes it as the subject alternative name. OTHERNAME_new already allocates type_id and value,
// so both are freed before being replaced. Ownership nests: texto belongs to outro->value, outro
// to nome, and nome to nomes, so GENERAL_NAMES_free at the end releases all of them.
void AcrescentaCnpj(X509* x509, const QByteArray& cnpj) {
    GENERAL_NAMES* nomes = sk_GENERAL_NAME_new_null();
    GENERAL_NAME* nome = GENERAL_NAME_new();
    OTHERNAME* outro = OTHERNAME_new();
    ASN1_OBJECT_free(outro->type_id);
    outro->type_id = OBJ_txt2obj("2.16.76.1.3.3", 1);
    ASN1_OCTET_STRING* texto = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(texto, reinterpret_cast<const unsigned char*>(cnpj.constData()), int(cnpj.size()));
    ASN1_TYPE_free(outro->value);
    outro->value = ASN1_TYPE_new();
    ASN1_TYPE_set(outro->value, V_ASN1_OCTET_STRING, texto);
    GENERAL_NAME_set0_value(nome, GEN_OTHERNAME, outro);
    sk_GENERAL_NAME_push(nomes, nome);
    X509_add1_ext_i2d(x509, NID_subject_alt_name, nomes, 0, X509V3_ADD_DEFAULT);
    GENERAL_NAMES_free(nomes);
}

} // namespace CertificadosTreinamento
