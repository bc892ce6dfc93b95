/*
 * Provides the SAT emulator's cryptography with OpenSSL and libxml2, all backed by one RSA key.
 * ChavePrivadaPem reads that key from a PEM file in Pasta(), or generates and saves it on first
 * use, and ChavePrivada parses it again on every call. From the key come a five-year test
 * certificate, a certificate request, a check that a certificate matches the key, Base64
 * RSA-SHA256 signatures, and an enveloped XML signature appended to a document's root. Every
 * OpenSSL object is held in Ptr, so it is freed when it goes out of scope.
 */
#include "Emulador.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <libxml/c14n.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace Emulador {

namespace {

// One overload per OpenSSL type, so a single deleter lets Ptr<T> call the matching free function
// for each object.
struct LiberaSSL {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_REQ* p) const { X509_REQ_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(X509_NAME* p) const { X509_NAME_free(p); }
};
template <typename T> using Ptr = std::unique_ptr<T, LiberaSSL>;

// Copies the memory BIO's bytes into a QByteArray that outlives the BIO.
QByteArray LeBio(BIO* bio) {
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &dados);
    return QByteArray(dados, static_cast<int>(tamanho));
}

Ptr<EVP_PKEY> ChavePrivada() {
    const QByteArray pem = ChavePrivadaPem();
    Ptr<BIO> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    // Gives a null Ptr if the PEM does not parse as a private key.
    return Ptr<EVP_PKEY>(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

// Subject of the SAT's certificate: CN "company:CNPJ", serialNumber the device's serial.
Ptr<X509_NAME> Nome(const Configuracao& config, const QString& CNPJ) {
    X509_NAME* nome = X509_NAME_new();
    const QByteArray cn = (config.xNome + QLatin1Char(':') + CNPJ).toUtf8();
    // The device serial is left-padded to 9 digits: 12345 becomes "000012345".
    const QByteArray serie = QByteArray::number(config.nserieSAT).rightJustified(9, '0');
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "serialNumber", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(serie.constData()), -1, -1, 0);
    return Ptr<X509_NAME>(nome);
}

} // namespace

// An existing file is returned as read, without checking its contents.
QByteArray ChavePrivadaPem() {
    const QString caminho = QDir(Pasta()).filePath(QStringLiteral("satemulador-chave-teste.pem"));
    QFile existente(caminho);
    if (existente.open(QIODevice::ReadOnly))
        return existente.readAll();
    // Otherwise a 2048-bit RSA key is generated and written as unencrypted PEM.
    Ptr<EVP_PKEY> chave(EVP_RSA_gen(2048));
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    const QByteArray pem = LeBio(bio.get());
    // QSaveFile writes to a temporary file and replaces the target only on commit, limited to
    // owner read and write. If opening fails, the key is still returned but not kept, so the next
    // call generates a different one.
    QSaveFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly)) {
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        arquivo.write(pem);
        arquivo.commit();
    }
    return pem;
}

QString CertificadoTeste(const Configuracao& config, const QString& CNPJ, const QDateTime& agora) {
    Ptr<EVP_PKEY> chave = ChavePrivada();
    Ptr<X509> cert(X509_new());
    // Version value 2 means an X.509 v3 certificate, since the field counts from zero.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), config.nserieSAT);
    ASN1_TIME_set(X509_getm_notBefore(cert.get()), agora.toSecsSinceEpoch());
    // Valid from agora until the same moment five years later.
    ASN1_TIME_set(X509_getm_notAfter(cert.get()), agora.addYears(5).toSecsSinceEpoch());
    Ptr<X509_NAME> sujeito = Nome(config, CNPJ);
    X509_set_subject_name(cert.get(), sujeito.get());
    Ptr<X509_NAME> emissor(X509_NAME_new());
    X509_NAME_add_entry_by_txt(emissor.get(), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("AC SAT de Teste SEFAZ SP"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), emissor.get());
    X509_set_pubkey(cert.get(), chave.get());
    // Although the issuer name differs from the subject, the certificate is signed with its own
    // key, so it verifies against the public key it carries.
    X509_sign(cert.get(), chave.get(), EVP_sha256());
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert.get());
    return QString::fromLatin1(LeBio(bio.get()));
}

QByteArray PedidoCertificado(const Configuracao& config, const QString& CNPJ) {
    Ptr<EVP_PKEY> chave = ChavePrivada();
    Ptr<X509_REQ> pedido(X509_REQ_new());
    Ptr<X509_NAME> sujeito = Nome(config, CNPJ);
    X509_REQ_set_subject_name(pedido.get(), sujeito.get());
    X509_REQ_set_pubkey(pedido.get(), chave.get());
    // The request carries the same subject as CertificadoTeste and is signed with SHA-256 by the
    // same key.
    X509_REQ_sign(pedido.get(), chave.get(), EVP_sha256());
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509_REQ(bio.get(), pedido.get());
    return LeBio(bio.get());
}

bool CertificadoDaChave(const QByteArray& certificadoPem) {
    Ptr<BIO> bio(BIO_new_mem_buf(certificadoPem.constData(), certificadoPem.size()));
    Ptr<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    Ptr<EVP_PKEY> chave = ChavePrivada();
    // True only when the PEM parses and its public key pairs with the current private key.
    return cert && X509_check_private_key(cert.get(), chave.get()) == 1;
}

QString AssinaBase64(const QByteArray& dados) {
    Ptr<EVP_PKEY> chave = ChavePrivada();
    Ptr<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    size_t tamanho = 0;
    EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, chave.get());
    // The first call with a null buffer only reports the maximum signature size.
    EVP_DigestSign(ctx.get(), nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.constData()),
                   dados.size());
    QByteArray assinatura(static_cast<int>(tamanho), '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                   reinterpret_cast<const unsigned char*>(dados.constData()), dados.size());
    // The second call may write fewer bytes than reported, so the buffer is cut to the actual
    // length.
    assinatura.truncate(static_cast<int>(tamanho));
    return QString::fromLatin1(assinatura.toBase64());
}

QString CertificadoBase64(const QString& certificadoPem) {
    QStringList linhas = certificadoPem.split(u'\n', Qt::SkipEmptyParts);
    // Drops the BEGIN/END armour lines and joins the rest, leaving only the Base64 body.
    linhas.removeIf([](const QString& l) { return l.startsWith(QLatin1String("-----")); });
    return linhas.join(QString());
}

QPair<QDate, QDate> ValidadeCertificado(const QString& certificadoPem) {
    const QByteArray pem = certificadoPem.toLatin1();
    Ptr<BIO> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    Ptr<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    // An unparseable certificate gives a pair of null dates.
    if (!cert)
        return {};
    const auto data = [](const ASN1_TIME* tempo) {
        tm t{};
        ASN1_TIME_to_tm(tempo, &t);
        // struct tm counts years from 1900 and months from 0, hence the offsets.
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    };
    return {data(X509_get0_notBefore(cert.get())), data(X509_get0_notAfter(cert.get()))};
}

namespace {

// Inclusive canonical XML of one element and everything under it.
QByteArray Canonico(xmlDoc* doc, xmlNode* elemento) {
    // Keeps a node only if its parent chain reaches raiz, which is the element passed as user
    // data, so only that subtree is output. A namespace declaration is judged by its owning
    // element.
    const auto visivel = [](void* raiz, xmlNode* no, xmlNode* pai) -> int {
        xmlNode* n = (no->type == XML_NAMESPACE_DECL) ? pai : no;
        while (n && n != raiz)
            n = n->parent;
        return n != nullptr;
    };
    xmlOutputBuffer* saida = xmlAllocOutputBuffer(nullptr);
    QByteArray resultado;
    // Comments are left out, and a failed canonicalisation gives an empty result.
    if (xmlC14NExecute(doc, visivel, elemento, XML_C14N_1_0, nullptr, 0, saida) >= 0)
        resultado = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(saida)),
                               static_cast<int>(xmlOutputBufferGetSize(saida)));
    xmlOutputBufferClose(saida);
    return resultado;
}

xmlNode* Filho(xmlNode* pai, const char* nome, const char* algoritmo = nullptr) {
    // Passing no namespace makes the child inherit the parent's, so every element built under
    // Signature sits in its namespace.
    xmlNode* no = xmlNewChild(pai, nullptr, reinterpret_cast<const xmlChar*>(nome), nullptr);
    if (algoritmo)
        xmlNewProp(no, reinterpret_cast<const xmlChar*>("Algorithm"),
                   reinterpret_cast<const xmlChar*>(algoritmo));
    return no;
}

void Texto(xmlNode* no, const QString& texto) {
    xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(texto.toUtf8().constData()));
}

} // namespace

// The digest must be taken before Signature exists. Signature is appended to the document root,
// and if elemento is the root the digest would otherwise include it, which the enveloped-signature
// transform excludes.
void AssinaXml(xmlDoc* doc, xmlNode* elemento, const QString& id, const QString& certificadoPem) {
    const char* c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    const QByteArray digest =
        QCryptographicHash::hash(Canonico(doc, elemento), QCryptographicHash::Sha256).toBase64();

    xmlNode* assinatura = xmlNewChild(xmlDocGetRootElement(doc), nullptr,
                                      reinterpret_cast<const xmlChar*>("Signature"), nullptr);
    // Declares the signature namespace as the default on Signature itself, with no prefix.
    xmlSetNs(assinatura,
             xmlNewNs(assinatura, reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/09/xmldsig#"),
                      nullptr));
    xmlNode* signedInfo = Filho(assinatura, "SignedInfo");
    Filho(signedInfo, "CanonicalizationMethod", c14n);
    Filho(signedInfo, "SignatureMethod", "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
    xmlNode* referencia = Filho(signedInfo, "Reference");
    xmlNewProp(referencia, reinterpret_cast<const xmlChar*>("URI"),
               reinterpret_cast<const xmlChar*>(("#" + id).toUtf8().constData()));
    xmlNode* transforms = Filho(referencia, "Transforms");
    Filho(transforms, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    Filho(transforms, "Transform", c14n);
    Filho(referencia, "DigestMethod", "http://www.w3.org/2001/04/xmlenc#sha256");
    Texto(Filho(referencia, "DigestValue"), QString::fromLatin1(digest));
    // SignatureValue is computed last, over the canonical SignedInfo, which by then holds the
    // DigestValue. Any change to SignedInfo after this line would invalidate the signature.
    Texto(Filho(assinatura, "SignatureValue"), AssinaBase64(Canonico(doc, signedInfo)));
    Texto(Filho(Filho(Filho(assinatura, "KeyInfo"), "X509Data"), "X509Certificate"),
          CertificadoBase64(certificadoPem));
}

} // namespace Emulador
