/*
 * Loads an A1 certificate from PKCS#12 bytes and signs with it. DeDados parses the file with the
 * password, keeps the private key and the signer's own certificate in Dados, and discards the
 * chain. It also reads the holder's name, the validity dates in UTC and the CNPJ, first from the
 * ICP-Brasil alternative name and then from a ":CNPJ" suffix of the common name. ConfereUso checks
 * the dates and the CNPJ base against the issuer before use. AssinaTexto makes a SHA-1 signature,
 * and CertificadoDer gives the certificate's DER encoding.
 */
#include "platform/nfe/CertificadoNFe.h"

#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/InternoNFe.h"

#include <QFile>
#include <QRegularExpression>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

namespace {

QDateTime DeAsn1(const ASN1_TIME* t) {
    // A zero-initialised tm, with unreadable or missing times giving a null QDateTime, so
    // comparisons against them in ConfereUso fall to QDateTime's ordering of invalid values.
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    // tm_year counts from 1900 and tm_mon from 0, so tm_year 124 and tm_mon 0 give January 2024.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

QString NomeComum(X509* x509) {
    X509_NAME* nome = X509_get_subject_name(x509);
    // Only the first commonName entry of the subject is read.
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return {};
    unsigned char* texto = nullptr;
    const int n = ASN1_STRING_to_UTF8(&texto, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0)
        return {};
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(texto), n);
    OPENSSL_free(texto);
    return r;
}

// ICP-Brasil: the company's CNPJ is the other-name 2.16.76.1.3.3 of the alternative name.
QString CNPJAlternativo(X509* x509) {
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x509, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes)
        return {};
    QString cnpj;
    // The OID object is built on each call and freed below, together with the decoded names.
    ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && cnpj.isEmpty(); ++i) {
        GENERAL_NAME* n = sk_GENERAL_NAME_value(nomes, i);
        if (n->type != GEN_OTHERNAME || OBJ_cmp(n->d.otherName->type_id, oid) != 0)
            continue;
        ASN1_TYPE* v = n->d.otherName->value;
        // Only these string types are read, as Latin-1 bytes. An other-name holding any other type
        // is skipped.
        if (v && (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_UTF8STRING ||
                  v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_IA5STRING))
            cnpj = QString::fromLatin1(
                       reinterpret_cast<const char*>(ASN1_STRING_get0_data(v->value.asn1_string)),
                       ASN1_STRING_length(v->value.asn1_string))
                       .trimmed();
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(nomes);
    return cnpj;
}

} // namespace

// Defined here, where Dados is complete, since unique_ptr<Dados> cannot be destroyed or
// moved-assigned while Dados is only declared.
CertificadoNFe::CertificadoNFe() = default;
CertificadoNFe::~CertificadoNFe() = default;
CertificadoNFe::CertificadoNFe(CertificadoNFe&&) noexcept = default;
CertificadoNFe& CertificadoNFe::operator=(CertificadoNFe&&) noexcept = default;

bool CertificadoNFe::Vazio() const {
    // A default-built or moved-from object has no Dados and counts as empty.
    return !m_dados || !m_dados->chave;
}

CertificadoNFe CertificadoNFe::Abre(const QString& arquivo, const QByteArray& senha) {
    if (arquivo.trimmed().isEmpty())
        throw ErroNFe(QStringLiteral("Nenhum certificado digital foi configurado."));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroNFe(QStringLiteral("O certificado digital não foi encontrado: %1").arg(arquivo));
    return DeDados(f.readAll(), senha);
}

CertificadoNFe CertificadoNFe::DeDados(const QByteArray& pkcs12, const QByteArray& senha) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pkcs12.constData());
    // d2i_PKCS12 advances `p` past the bytes it read. Only the returned object is used.
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(pkcs12.size()));
    if (!p12) {
        // OpenSSL's error queue is cleared after each failure, so stale entries do not show up in
        // later OpenSSL calls on this thread.
        ERR_clear_error();
        throw ErroNFe(QStringLiteral("O arquivo do certificado não é um certificado A1 (PKCS#12)."));
    }
    EVP_PKEY* chave = nullptr;
    X509* x509 = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    // PKCS12_parse takes the password as a C string. The explicit NUL ends it after the bytes of
    // `senha`.
    const QByteArray s = senha + QByteArray(1, '\0');
    const int ok = PKCS12_parse(p12, s.constData(), &chave, &x509, &cadeia);
    PKCS12_free(p12);
    // The chain is freed at once, since only the signer's certificate is kept.
    sk_X509_pop_free(cadeia, X509_free);
    ERR_clear_error();
    // Every PKCS12_parse failure is reported to the operator as a wrong password.
    if (!ok) {
        throw ErroNFe(QStringLiteral("A senha do certificado digital está errada."));
    }
    if (!chave || !x509) {
        EVP_PKEY_free(chave);
        X509_free(x509);
        throw ErroNFe(QStringLiteral("O certificado digital não tem a chave privada."));
    }
    CertificadoNFe c;
    c.m_dados = std::make_unique<Dados>(chave, x509);
    c.m_titular = NomeComum(x509);
    c.m_validoDe = DeAsn1(X509_get0_notBefore(x509));
    c.m_validoAte = DeAsn1(X509_get0_notAfter(x509));
    c.m_cnpj = CNPJAlternativo(x509);
    if (c.m_cnpj.isEmpty()) {
        // The fallback is a common name ending in ":" plus 12 letters or digits and 2 digits. For
        // example, "EMPRESA X:12345678000195" gives CNPJ "12345678000195" and holder "EMPRESA X".
        static const QRegularExpression cnpjNome(QStringLiteral(":([A-Z0-9]{12}[0-9]{2})$"));
        const auto m = cnpjNome.match(c.m_titular);
        if (m.hasMatch())
            c.m_cnpj = m.captured(1);
    }
    // The holder's name is cut at the first ":". A name without one is kept whole.
    c.m_titular = c.m_titular.section(u':', 0, 0);
    return c;
}

QByteArray CertificadoNFe::CertificadoDer() const {
    if (Vazio())
        return {};
    unsigned char* der = nullptr;
    const int n = i2d_X509(m_dados->x509, &der);
    // If i2d_X509 fails, n is negative and qMax turns it into an empty result.
    QByteArray r(reinterpret_cast<const char*>(der), qMax(n, 0));
    OPENSSL_free(der);
    return r;
}

void CertificadoNFe::ConfereUso(const QString& cnpjEmitente, const QDateTime& agora) const {
    if (Vazio())
        throw ErroNFe(QStringLiteral("Nenhum certificado digital foi configurado."));
    if (agora < m_validoDe)
        throw ErroNFe(QStringLiteral("O certificado digital ainda não é válido (válido a partir de %1).")
                          .arg(m_validoDe.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
    if (agora > m_validoAte)
        throw ErroNFe(QStringLiteral("O certificado digital venceu em %1.")
                          .arg(m_validoAte.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
    // Only the first 8 characters, the company base, are compared, so a branch's certificate (same
    // base) is accepted. An empty certificate CNPJ shows as "?" in the message.
    if (m_cnpj.left(8) != cnpjEmitente.left(8))
        throw ErroNFe(QStringLiteral("O certificado digital é de outro CNPJ (%1), não do emitente (%2).")
                          .arg(ChaveNFe::FormataCNPJCPF(m_cnpj.isEmpty() ? QStringLiteral("?") : m_cnpj),
                               ChaveNFe::FormataCNPJCPF(cnpjEmitente)));
}

QByteArray CertificadoNFe::AssinaTexto(const QByteArray& dados) const {
    if (Vazio())
        throw ErroNFe(QStringLiteral("Nenhum certificado digital foi configurado."));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t tamanho = 0;
    QByteArray assinatura;
    // The first EVP_DigestSign, with a null buffer, only reports the maximum signature size. The
    // second writes the signature and sets the real length, which the resize then applies.
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, m_dados->chave) == 1 &&
        EVP_DigestSign(ctx, nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.constData()),
                       size_t(dados.size())) == 1) {
        assinatura.resize(qsizetype(tamanho));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                           reinterpret_cast<const unsigned char*>(dados.constData()),
                           size_t(dados.size())) != 1)
            assinatura.clear();
        else
            assinatura.resize(qsizetype(tamanho));
    }
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    // A failure at any step leaves the signature empty, which becomes one operator message.
    if (assinatura.isEmpty())
        throw ErroNFe(QStringLiteral("Não foi possível assinar com o certificado digital."));
    return assinatura;
}
