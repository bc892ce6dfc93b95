/*
 * Signs and verifies NF-e XML with libxmlsec1. Each entry point first runs Inicializa, then parses
 * the bytes with Le, and marks the "Id" attributes as XML IDs with RegistraIds so that "#Id"
 * references resolve. Assina builds a Signature template next to the target element, loads the
 * certificate's key and certificate into an xmlsec key, signs, and writes out only the root with
 * Grava. Verifica finds the first Signature, compares its Reference with the expected Id, and
 * verifies with a keys manager that takes the key from KeyInfo. DigestValue only searches the text
 * and does not parse it.
 */
#include "platform/nfe/AssinaturaNFe.h"

#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/InternoNFe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <mutex>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace AssinaturaNFe {

namespace {

// A deleter with one overload per libxml/xmlsec type, so each unique_ptr releases its object with
// the matching destroy call.
struct Libera {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    void operator()(xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy(c); }
    void operator()(xmlSecKeysMngr* m) const { xmlSecKeysMngrDestroy(m); }
};
using Documento = std::unique_ptr<xmlDoc, Libera>;

void Inicializa() {
    // The library setup runs once per process. Its result is kept, so after a failed start every
    // later call throws the same ErroNFe.
    static std::once_flag feito;
    static bool ok = false;
    std::call_once(feito, [] {
        xmlInitParser();
        xmlSecErrorsDefaultCallbackEnableOutput(0);
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
             xmlSecCryptoInit() >= 0;
    });
    if (!ok)
        throw ErroNFe(QStringLiteral("A biblioteca de assinatura (xmlsec) não pôde ser iniciada."));
}

Documento Le(const QByteArray& xml) {
    // XML_PARSE_NONET stops the parser from fetching external resources. A parse failure gives a
    // null Documento, which each caller tests.
    return Documento(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
}

// Marks every "Id" attribute as an XML ID, so that "#NFe…" references resolve.
xmlNode* RegistraIds(xmlDoc* doc, xmlNode* no, const QByteArray& procurado) {
    xmlNode* achado = nullptr;
    for (xmlNode* n = no; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttr* a = xmlHasProp(n, BAD_CAST "Id")) {
            xmlChar* valor = xmlNodeListGetString(doc, a->children, 1);
            // An Id value that is already registered keeps its first element. xmlAddID is only
            // called for new values, which avoids duplicate registration.
            if (valor && !xmlGetID(doc, valor))
                xmlAddID(nullptr, doc, valor, a);
            // With an empty `procurado` nothing is matched, so Verifica uses this walk only to
            // register IDs.
            if (valor && !procurado.isEmpty() && procurado == reinterpret_cast<const char*>(valor))
                achado = n;
            xmlFree(valor);
        }
        // The search recurses into children. A match found below is taken only if nothing matched
        // at this level.
        if (xmlNode* f = RegistraIds(doc, n->children, procurado); f && !achado)
            achado = f;
    }
    return achado;
}

QByteArray Grava(xmlDoc* doc) {
    // The root alone: no XML declaration, no added line breaks.
    xmlBufferPtr buffer = xmlBufferCreate();
    // XML_SAVE_NO_DECL leaves out the XML declaration, so the output starts at the root element.
    // Any declaration in the input is not carried over.
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(ctx, xmlDocGetRootElement(doc));
    xmlSaveClose(ctx);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return r;
}

xmlSecKeyPtr ChaveXmlSec(const CertificadoNFe& certificado) {
    const CertificadoNFe::Dados& d = certificado.Interno();
    // xmlSecOpenSSLEvpKeyAdopt takes ownership of the EVP_PKEY. The extra reference keeps the
    // certificate's own key alive, and on failure that reference is released again.
    EVP_PKEY_up_ref(d.chave);
    xmlSecKeyDataPtr valor = xmlSecOpenSSLEvpKeyAdopt(d.chave);
    if (!valor) {
        EVP_PKEY_free(d.chave);
        return nullptr;
    }
    xmlSecKeyPtr chave = xmlSecKeyCreate();
    if (!chave || xmlSecKeySetValue(chave, valor) < 0) {
        xmlSecKeyDataDestroy(valor);
        xmlSecKeyDestroy(chave);
        return nullptr;
    }
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(chave, xmlSecOpenSSLKeyDataX509Id);
    // The certificate is duplicated because the X509 key data adopts the copy, while the original
    // stays with CertificadoNFe.
    X509* cert = X509_dup(d.x509);
    if (!x509 || xmlSecOpenSSLKeyDataX509AdoptCert(x509, cert) < 0) {
        X509_free(cert);
        xmlSecKeyDestroy(chave);
        return nullptr;
    }
    return chave;
}

} // namespace

QByteArray Assina(const QByteArray& xml, const QString& id, const CertificadoNFe& certificado) {
    Inicializa();
    if (certificado.Vazio())
        throw ErroNFe(QStringLiteral("Nenhum certificado digital foi configurado."));
    Documento doc = Le(xml);
    if (!doc)
        throw ErroNFe(QStringLiteral("O XML a assinar não está bem formado."));
    const QByteArray idUtf8 = id.toUtf8();
    xmlNode* alvo = RegistraIds(doc.get(), xmlDocGetRootElement(doc.get()), idUtf8);
    // The Signature is added as a child of the target's parent, so the target must have an element
    // parent. A root-level target is refused.
    if (!alvo || !alvo->parent || alvo->parent->type != XML_ELEMENT_NODE)
        throw ErroNFe(QStringLiteral("O XML não tem o elemento %1 para assinar.").arg(id));

    xmlNode* assinatura =
        xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    // Appended as the parent's last child, so the Signature follows the signed element rather than
    // sitting inside it.
    xmlAddChild(alvo->parent, assinatura);
    const QByteArray uri = "#" + idUtf8;
    // The reference URI is "#" plus the Id. It resolves only because RegistraIds registered that
    // Id above.
    xmlNode* referencia = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr,
                                                          BAD_CAST uri.constData(), nullptr);
    // Enveloped-signature runs before C14N, so the Signature node is removed before
    // canonicalisation when it falls inside the referenced content.
    xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
    xmlNode* x509Data = xmlSecTmplKeyInfoAddX509Data(keyInfo);
    xmlSecTmplX509DataAddCertificate(x509Data);

    // The context is created without a keys manager, because signKey is set directly from the
    // certificate.
    std::unique_ptr<xmlSecDSigCtx, Libera> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        throw ErroNFe(QStringLiteral("Não foi possível preparar a assinatura."));
    ctx->signKey = ChaveXmlSec(certificado);
    if (!ctx->signKey)
        throw ErroNFe(QStringLiteral("A chave do certificado digital não pôde ser usada."));
    if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0)
        throw ErroNFe(QStringLiteral("A assinatura digital falhou."));
    // Only the root is written, so the returned bytes start at the root element with no
    // declaration.
    return Grava(doc.get());
}

QString DigestValue(const QByteArray& xml) {
    // A plain byte search for the first unprefixed <DigestValue>. A prefixed tag such as
    // "ds:DigestValue" is not found and gives an empty result.
    const int inicio = int(xml.indexOf("<DigestValue>"));
    if (inicio < 0)
        return {};
    const int comeco = inicio + int(qstrlen("<DigestValue>"));
    const int fim = int(xml.indexOf("</DigestValue>", comeco));
    return fim < 0 ? QString() : QString::fromLatin1(xml.mid(comeco, fim - comeco)).trimmed();
}

Verificacao Verifica(const QByteArray& xml, const QString& idEsperado) {
    Inicializa();
    Verificacao r;
    Documento doc = Le(xml);
    if (!doc) {
        r.Motivo = QStringLiteral("O XML não está bem formado.");
        return r;
    }
    // The IDs are registered so that the Reference's "#Id" URI resolves during
    // xmlSecDSigCtxVerify.
    RegistraIds(doc.get(), xmlDocGetRootElement(doc.get()), {});
    xmlNode* assinatura = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs);
    if (!assinatura) {
        r.Motivo = QStringLiteral("O XML não está assinado.");
        return r;
    }
    xmlNode* referencia = xmlSecFindNode(assinatura, xmlSecNodeReference, xmlSecDSigNs);
    if (referencia) {
        xmlChar* uri = xmlGetProp(referencia, BAD_CAST "URI");
        if (uri) {
            // mid(1) drops the leading "#" of the URI, so Referencia holds the bare Id ("#NFe123"
            // becomes "NFe123").
            r.Referencia = QString::fromUtf8(reinterpret_cast<const char*>(uri)).mid(1);
            xmlFree(uri);
        }
    }
    // A signature with no Reference or no URI leaves Referencia empty, so any expected Id fails
    // here.
    if (!idEsperado.isEmpty() && r.Referencia != idEsperado) {
        r.Motivo = QStringLiteral("A assinatura não cobre %1.").arg(idEsperado);
        return r;
    }
    std::unique_ptr<xmlSecKeysMngr, Libera> gerente(xmlSecKeysMngrCreate());
    // Setup failures throw, while problems with the document itself are reported in Motivo.
    if (!gerente || xmlSecCryptoAppDefaultKeysMngrInit(gerente.get()) < 0)
        throw ErroNFe(QStringLiteral("Não foi possível preparar a verificação da assinatura."));
    std::unique_ptr<xmlSecDSigCtx, Libera> ctx(xmlSecDSigCtxCreate(gerente.get()));
    // The key comes from the certificate in KeyInfo; its chain to ICP-Brasil is not
    // checked here (no trusted roots are carried).
    ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // A negative result means processing failed, for example an unresolved reference or an
    // unusable key. A digest or signature mismatch is only seen in ctx->status below.
    if (xmlSecDSigCtxVerify(ctx.get(), assinatura) < 0) {
        r.Motivo = QStringLiteral("A assinatura não pôde ser verificada.");
        return r;
    }
    r.Valida = ctx->status == xmlSecDSigStatusSucceeded;
    if (!r.Valida)
        r.Motivo = QStringLiteral("A assinatura não confere com o conteúdo.");
    return r;
}

} // namespace AssinaturaNFe
