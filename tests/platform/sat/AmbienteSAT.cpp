/*
 * Provides the SAT test fixture, the sample sales, and checks of the XML signatures of authorised
 * CF-e using libxml2 and OpenSSL. SetUp points the emulator's state at a fresh temporary folder
 * through the environment and configures the SAT before Inicializar. AtivaEAssocia must run before
 * a sale can be issued. ConfereAssinaturaXml finds infCFe and Signature, then checks the
 * Reference, the SHA-256 digest of canonical infCFe, and the signature over canonical SignedInfo.
 * The signature is verified with the certificate the document carries.
 */
#include "AmbienteSAT.h"

#include "platform/sat/FormatoSAT.h"

#include <QCryptographicHash>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

void AmbienteSAT::SetUp() {
    ASSERT_TRUE(pasta.isValid());
    qputenv("SATEMULADOR_PASTA", pasta.path().toUtf8());
    // Clears any clock override left by an earlier test, so the system clock applies until
    // DefineRelogio sets one.
    qunsetenv("SATEMULADOR_DATAHORA");
    sat.Modelo = ModeloSAT::satDinamico_cdecl;
    sat.NomeDLL = QStringLiteral(SATEMULADOR_BIBLIOTECA);
    // Captures this, so codigoAtivacao is read on every call and a test can change it after SetUp.
    sat.OnGetcodigoDeAtivacao = [this] { return codigoAtivacao; };
    sat.OnGetsignAC = [] { return SignAC; };
    sat.Config.ide_CNPJ = CNPJSoftware;
    sat.Config.emit_CNPJ = CNPJEmitente;
    sat.Config.emit_IE = IEEmitente;
    sat.Config.emit_cRegTrib = 3;
    sat.Config.ValidarXML = true;
    sat.Config.PastaSchemas = QStringLiteral(SATEMULADOR_ESQUEMAS);
    sat.Inicializar();
}

void AmbienteSAT::TearDown() {
    qunsetenv("SATEMULADOR_DATAHORA");
}

void AmbienteSAT::AtivaEAssocia() {
    // 4000 and 13000 are the codes the tests treat as successful activation and association. The
    // association text is the software CNPJ followed directly by the emitter CNPJ.
    ASSERT_EQ(sat.AtivarSAT(1, CNPJEmitente, 35).codigoDeRetorno, 4000)
        << sat.Resposta.RetornoStr.toStdString();
    ASSERT_EQ(sat.AssociarAssinatura(CNPJSoftware + CNPJEmitente, SignAC).codigoDeRetorno, 13000)
        << sat.Resposta.RetornoStr.toStdString();
}

void AmbienteSAT::DefineRelogio(const QString& dataHora) {
    // An empty value removes the variable, which returns the emulator to the system clock.
    if (dataHora.isEmpty())
        qunsetenv("SATEMULADOR_DATAHORA");
    else
        qputenv("SATEMULADOR_DATAHORA", dataHora.toLatin1());
}

void AdicionaItemSimples(CFe& cfe, const QString& xProd, double qCom, double vUnCom) {
    CFe::Det& d = cfe.AdicionaItem();
    // cProd reuses the number AdicionaItem gave the item, so the first item gets "1".
    d.prod.cProd = QString::number(d.nItem);
    d.prod.xProd = xProd;
    d.prod.CFOP = QStringLiteral("5102");
    d.prod.uCom = QStringLiteral("UN");
    d.prod.qCom = qCom;
    d.prod.vUnCom = vUnCom;
    d.imposto.icms.CST = QStringLiteral("40");
    d.imposto.icms.CSOSN = QStringLiteral("102");
    d.imposto.pis.CST = QStringLiteral("49");
    d.imposto.cofins.CST = QStringLiteral("49");
}

// Worked totals: 2 × 5 = 10.00; 3 × 4.99 = 14.97 minus 0.97 = 14.00; 0.355 × 29.90 = 10.6145, with
// 10.61 used as the PIS base. 10.00 + 14.00 + 10.61 = 34.61, minus the 1.00 subtotal discount
// gives 33.61, against 20.00 + 15.00 paid.
void MontaVendaExemplo(CFe& cfe) {
    CFe::Det& cafe = cfe.AdicionaItem();
    cafe.prod.cProd = QStringLiteral("1");
    // The description holds &, <, >, both quote marks and accented letters, so the XML escaping
    // and UTF-8 output are exercised.
    cafe.prod.xProd = QStringLiteral("CAFÉ & PÃO <especial> \"grande\" d'água");
    cafe.prod.CFOP = QStringLiteral("5102");
    cafe.prod.uCom = QStringLiteral("UN");
    cafe.prod.qCom = 2;
    cafe.prod.vUnCom = 5;
    cafe.imposto.icms.CST = QStringLiteral("00");
    cafe.imposto.icms.pICMS = 18;
    cafe.imposto.pis = {QStringLiteral("01"), 10.0, 0.0165, 0, 0, 0};
    cafe.imposto.cofins = {QStringLiteral("01"), 10.0, 0.076, 0, 0, 0};

    CFe::Det& refri = cfe.AdicionaItem();
    refri.prod.cProd = QStringLiteral("7894900011517");
    refri.prod.cEAN = QStringLiteral("7894900011517");
    refri.prod.xProd = QStringLiteral("REFRIGERANTE");
    refri.prod.NCM = QStringLiteral("22021000");
    refri.prod.CFOP = QStringLiteral("5405");
    refri.prod.uCom = QStringLiteral("UN");
    refri.prod.qCom = 3;
    refri.prod.vUnCom = 4.99;
    refri.prod.vDesc = 0.97;
    refri.imposto.icms.CST = QStringLiteral("60");
    refri.imposto.pis.CST = QStringLiteral("04");
    refri.imposto.cofins.CST = QStringLiteral("04");
    refri.imposto.vItem12741 = 3.10;

    CFe::Det& queijo = cfe.AdicionaItem();
    queijo.prod.cProd = QStringLiteral("2");
    queijo.prod.xProd = QStringLiteral("QUEIJO KG");
    queijo.prod.CFOP = QStringLiteral("5102");
    queijo.prod.uCom = QStringLiteral("KG");
    queijo.prod.qCom = 0.355;
    queijo.prod.vUnCom = 29.90;
    queijo.prod.indRegra = QStringLiteral("T");
    queijo.imposto.icms.CST = QStringLiteral("00");
    queijo.imposto.icms.pICMS = 7;
    queijo.imposto.pis = {QStringLiteral("99"), 10.61, 0.0165, 0, 0, 0};
    queijo.imposto.cofins = {QStringLiteral("99"), 0, 0, 0.355, 0.1, 0};
    queijo.infAdProd = QStringLiteral("Peso na balança");

    cfe.dest.CNPJCPF = QStringLiteral("111.444.777-35");
    cfe.dest.xNome = QStringLiteral("Fulano de Tal");
    cfe.total.vDescSubtot = 1.00;
    cfe.total.vCFeLei12741 = 3.10;
    cfe.pgto.MPs = {{1, 20.00, 0}, {3, 15.00, 12}};
    cfe.infAdic.infCpl = QStringLiteral("Mesa 4; obrigado pela preferência");
}

// ------------------------------------------------------------------------ signature checks

namespace {

// Deleter for unique_ptr, so the parsed document is freed on every return path.
struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// Depth-first search in document order over the node, its descendants and its following siblings.
// It returns the first element with that name, or null for a null start or no match.
xmlNode* Procura(xmlNode* no, const char* nome) {
    for (; no; no = no->next) {
        if (no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0)
            return no;
        if (xmlNode* achado = Procura(no->children, nome))
            return achado;
    }
    return nullptr;
}

// Copies the node's text into a QByteArray, then frees libxml's string.
QByteArray Conteudo(xmlNode* no) {
    xmlChar* c = xmlNodeGetContent(no);
    const QByteArray texto(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return texto;
}

QByteArray Canonico(xmlDoc* doc, xmlNode* elemento) {
    // Keeps a node only when walking up its parents reaches raiz, the element passed as user data.
    // Namespace declarations are judged by the element that holds them, so the output is just the
    // element's subtree.
    const auto visivel = [](void* raiz, xmlNode* no, xmlNode* pai) -> int {
        xmlNode* n = no->type == XML_NAMESPACE_DECL ? pai : no;
        while (n && n != raiz)
            n = n->parent;
        return n != nullptr;
    };
    xmlOutputBuffer* saida = xmlAllocOutputBuffer(nullptr);
    // Inclusive C14N 1.0 without comments, written to an in-memory buffer with no encoder.
    xmlC14NExecute(doc, visivel, elemento, XML_C14N_1_0, nullptr, 0, saida);
    const QByteArray resultado(reinterpret_cast<const char*>(xmlOutputBufferGetContent(saida)),
                               static_cast<int>(xmlOutputBufferGetSize(saida)));
    xmlOutputBufferClose(saida);
    return resultado;
}

// The certificate is base64 DER. The result is false if the certificate does not parse or if
// either SHA-256 verification step does not return 1.
bool Verifica(xmlNode* certificado, const QByteArray& dados, const QByteArray& assinaturaBase64) {
    const QByteArray der = QByteArray::fromBase64(Conteudo(certificado));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* cert = d2i_X509(nullptr, &p, der.size());
    if (!cert)
        return false;
    EVP_PKEY* chave = X509_get_pubkey(cert);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const QByteArray assinatura = QByteArray::fromBase64(assinaturaBase64);
    const bool ok =
        EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, chave) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                         assinatura.size(), reinterpret_cast<const unsigned char*>(dados.constData()),
                         dados.size()) == 1;
    // Freed whatever the outcome, since ok was computed before.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(chave);
    X509_free(cert);
    return ok;
}

} // namespace

// Returns an empty string when everything checks, otherwise a short reason. XML that does not
// parse leaves raiz null, so it yields the first message.
QString ConfereAssinaturaXml(const QByteArray& xml) {
    std::unique_ptr<xmlDoc, LiberaDoc> doc(xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr, 0));
    xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode* inf = Procura(raiz, "infCFe");
    xmlNode* assinatura = Procura(raiz, "Signature");
    if (!inf || !assinatura)
        return QStringLiteral("sem infCFe ou Signature");
    xmlNode* referencia = Procura(assinatura, "Reference");
    xmlChar* uri = xmlGetProp(referencia, reinterpret_cast<const xmlChar*>("URI"));
    xmlChar* id = xmlGetProp(inf, reinterpret_cast<const xmlChar*>("Id"));
    // An infCFe with Id X must be referenced by URI "#X".
    const bool mesmaReferencia =
        QByteArray(reinterpret_cast<const char*>(uri)) == "#" + QByteArray(reinterpret_cast<const char*>(id));
    xmlFree(uri);
    xmlFree(id);
    if (!mesmaReferencia)
        return QStringLiteral("Reference não aponta para o Id");
    // infCFe is not inside Signature: the enveloped-signature transform leaves it as is.
    const QByteArray digest =
        QCryptographicHash::hash(Canonico(doc.get(), inf), QCryptographicHash::Sha256).toBase64();
    // Both sides are base64 text, compared byte for byte.
    if (digest != Conteudo(Procura(assinatura, "DigestValue")))
        return QStringLiteral("DigestValue não confere");
    if (!Verifica(Procura(assinatura, "X509Certificate"),
                  Canonico(doc.get(), Procura(assinatura, "SignedInfo")),
                  Conteudo(Procura(assinatura, "SignatureValue"))))
        return QStringLiteral("SignatureValue não confere");
    return {};
}

// The QR data must split into exactly five '|' fields. The signature in the fifth, in base64,
// covers the first four rejoined with '|', so "a|b|c|d|s" is checked over "a|b|c|d".
bool ConfereAssinaturaQRCode(const QByteArray& xml, const QString& dadosQRCode) {
    std::unique_ptr<xmlDoc, LiberaDoc> doc(xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr, 0));
    xmlNode* certificado = Procura(xmlDocGetRootElement(doc.get()), "X509Certificate");
    const QStringList campos = dadosQRCode.split(u'|');
    return campos.size() == 5 &&
           Verifica(certificado, campos.mid(0, 4).join(u'|').toUtf8(), campos.at(4).toLatin1());
}
