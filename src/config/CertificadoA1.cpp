/*
 * Reads an A1 certificate, a PKCS#12 file, with its password and fills DadosCertificado from the
 * holder's certificate. Le reads the file and passes its bytes to LeDados, which parses them with
 * OpenSSL and hands the certificate to Dados. ListaPasta runs Le over the .pfx files of a folder,
 * trying each password in turn. OpenSSL objects are held by unique_ptr with the Liberador deleter,
 * so they are freed on every path, also when ErroCertificado is thrown.
 */
#include "config/CertificadoA1.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>
#include <memory>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

Q_LOGGING_CATEGORY(logCertificado, "pdv.certificado")

namespace CertificadoA1 {

namespace {

// The ICP-Brasil alternative name holding a company's CNPJ.
const char* const OidCnpj = "2.16.76.1.3.3";

template <typename T, void (*Libera)(T*)> struct Liberador {
    void operator()(T* p) const { Libera(p); }
};
using Bio = std::unique_ptr<BIO, Liberador<BIO, BIO_free_all>>;
using Pkcs12 = std::unique_ptr<PKCS12, Liberador<PKCS12, PKCS12_free>>;
using X509Ptr = std::unique_ptr<X509, Liberador<X509, X509_free>>;
using Chave = std::unique_ptr<EVP_PKEY, Liberador<EVP_PKEY, EVP_PKEY_free>>;

void LiberaPilha(STACK_OF(X509) * pilha) {
    sk_X509_pop_free(pilha, X509_free);
}

void LiberaNomes(GENERAL_NAMES* nomes) {
    GENERAL_NAMES_free(nomes);
}

QString Texto(const ASN1_STRING* valor) {
    unsigned char* utf8 = nullptr;
    // ASN1_STRING_to_UTF8 allocates the buffer and returns its length, which is negative on
    // failure and then gives an empty string.
    const int tamanho = ASN1_STRING_to_UTF8(&utf8, valor);
    if (tamanho < 0)
        return {};
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(utf8), tamanho);
    OPENSSL_free(utf8);
    return texto;
}

QString NomeComum(const X509_NAME* nome) {
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return {};
    return Texto(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
}

// The 14 characters of a CNPJ, numeric or alphanumeric (12 of [A-Z0-9] and two check
// digits), with the punctuation taken out; empty when the text holds no CNPJ.
QString Cnpj(const QString& texto) {
    static const QRegularExpression forma("^[A-Z0-9]{12}[0-9]{2}$");
    // Punctuation is removed and letters are upper-cased, so "12.345.678/0001-95" becomes
    // "12345678000195" and matches; 13 or 15 characters left, or a letter among the last two, give
    // an empty string.
    const QString cnpj = QString(texto).remove(QRegularExpression("[^0-9A-Za-z]")).toUpper();
    return forma.match(cnpj).hasMatch() ? cnpj : QString();
}

QString CnpjDoNomeAlternativo(X509* certificado) {
    std::unique_ptr<GENERAL_NAMES, Liberador<GENERAL_NAMES, LiberaNomes>> nomes(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificado, NID_subject_alt_name, nullptr, nullptr)));
    if (!nomes)
        return {};
    char oid[64];
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes.get()); ++i) {
        const GENERAL_NAME* nome = sk_GENERAL_NAME_value(nomes.get(), i);
        if (nome->type != GEN_OTHERNAME)
            continue;
        // With no_name set to 1 the OID is written in dotted numbers, the form OidCnpj is compared
        // in.
        OBJ_obj2txt(oid, sizeof oid, nome->d.otherName->type_id, 1);
        const ASN1_TYPE* valor = nome->d.otherName->value;
        // Boolean, null and object values hold no ASN1_STRING in the value union, so they are
        // skipped.
        if (qstrcmp(oid, OidCnpj) != 0 || valor->type == V_ASN1_BOOLEAN || valor->type == V_ASN1_NULL ||
            valor->type == V_ASN1_OBJECT)
            continue;
        const ASN1_STRING* bruto = valor->value.asn1_string;
        // The raw bytes are read as Latin-1; the first entry that yields a CNPJ is returned and
        // later ones are not looked at.
        const QString cnpj = Cnpj(QString::fromLatin1(
            reinterpret_cast<const char*>(ASN1_STRING_get0_data(bruto)), ASN1_STRING_length(bruto)));
        if (!cnpj.isEmpty())
            return cnpj;
    }
    return {};
}

QString NumeroSerie(X509* certificado) {
    std::unique_ptr<BIGNUM, Liberador<BIGNUM, BN_free>> numero(
        ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificado), nullptr));
    char* hexa = numero ? BN_bn2hex(numero.get()) : nullptr;
    const QString serie = hexa ? QString::fromLatin1(hexa) : QString();
    OPENSSL_free(hexa);
    return serie;
}

QDateTime Validade(X509* certificado) {
    struct tm data {};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificado), &data) != 1)
        return {};
    return QDateTime(QDate(data.tm_year + 1900, data.tm_mon + 1, data.tm_mday),
                     QTime(data.tm_hour, data.tm_min, data.tm_sec), QTimeZone::utc());
}

DadosCertificado Dados(X509* certificado) {
    DadosCertificado dados;
    dados.NumeroSerie = NumeroSerie(certificado);
    const QString titular = NomeComum(X509_get_subject_name(certificado));
    // A holder "EMPRESA X LTDA:12345678000195" gives the company "EMPRESA X LTDA" and, when the
    // alternative name has no CNPJ, the CNPJ after the colon; without a colon the whole name is
    // the company.
    const qsizetype doisPontos = titular.indexOf(':');
    dados.RazaoSocial = doisPontos < 0 ? titular : titular.left(doisPontos);
    dados.CNPJ = CnpjDoNomeAlternativo(certificado);
    if (dados.CNPJ.isEmpty() && doisPontos >= 0)
        dados.CNPJ = Cnpj(titular.mid(doisPontos + 1));
    dados.Emissor = NomeComum(X509_get_issuer_name(certificado));
    dados.Validade = Validade(certificado);
    return dados;
}

} // namespace

DadosCertificado LeDados(const QByteArray& pkcs12, const QString& senha) {
    // Stale errors on OpenSSL's queue are cleared so they do not mix with this parse.
    ERR_clear_error();
    Bio entrada(BIO_new_mem_buf(pkcs12.constData(), int(pkcs12.size())));
    Pkcs12 p12(entrada ? d2i_PKCS12_bio(entrada.get(), nullptr) : nullptr);
    if (!p12)
        throw ErroCertificado("O arquivo não é um certificado A1 (PKCS#12) válido");
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const QByteArray senhaUtf8 = senha.toUtf8();
    // Whatever PKCS12_parse returns is owned by the holders below before ok is checked, so a
    // partial result is freed when the function throws.
    const int ok = PKCS12_parse(p12.get(), senhaUtf8.constData(), &chave, &certificado, &cadeia);
    Chave chaveLiberada(chave);
    X509Ptr certificadoLiberado(certificado);
    std::unique_ptr<STACK_OF(X509), Liberador<STACK_OF(X509), LiberaPilha>> cadeiaLiberada(cadeia);
    if (!ok) {
        ERR_clear_error();
        throw ErroCertificado("Não foi possível abrir o certificado: senha incorreta ou arquivo danificado");
    }
    if (!certificado)
        throw ErroCertificado("O arquivo não contém um certificado");
    // Only the holder's certificate is read; Arquivo stays empty here and Le fills it.
    return Dados(certificado);
}

DadosCertificado Le(const QString& arquivo, const QString& senha) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroCertificado(
            QString("Não foi possível ler o arquivo do certificado: %1").arg(arquivo).toStdString());
    DadosCertificado dados = LeDados(f.readAll(), senha);
    dados.Arquivo = arquivo;
    return dados;
}

QList<DadosCertificado> ListaPasta(const QString& pasta, const QStringList& senhas) {
    QList<DadosCertificado> lista;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({"*.pfx"}, QDir::Files, QDir::Name)) {
        for (const QString& senha : senhas) {
            try {
                const DadosCertificado dados = Le(dir.filePath(nome), senha);
                if (!dados.CNPJ.isEmpty())
                    lista.append(dados);
                // The first password that opens the file ends the search, even when the
                // certificate names no CNPJ and so is not listed.
                break;
            } catch (const ErroCertificado& e) {
                // A failure is logged and the next password is tried; a file that no password
                // opens is left out.
                qCDebug(logCertificado) << nome << e.what();
            }
        }
    }
    return lista;
}

} // namespace CertificadoA1
