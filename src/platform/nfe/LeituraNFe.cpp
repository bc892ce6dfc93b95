/*
 * Reads SEFAZ answers, stored processed documents and signed notes with libxml2 into the plain
 * structs of LeituraNFe. Each entry point parses the whole text with Le, finds its anchor element
 * anywhere in the tree by local name with Busca, then reads fixed children with Filho and Texto.
 * These helpers accept a null parent and return empty text for it, so an absent group reads as
 * empty strings and zeros instead of failing. Only a malformed text or a missing anchor throws
 * ErroNFe. The parsed tree is freed when the entry point returns, after everything kept has been
 * copied into QString or QByteArray.
 */
#include "platform/nfe/LeituraNFe.h"

#include "platform/nfe/ErroNFe.h"

#include <QDateTime>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <optional>

namespace LeituraNFe {

namespace {

// Deleter, so a Documento frees the whole tree on every return and throw path.
struct Libera {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, Libera>;

// XML_PARSE_NONET blocks network access while parsing; any parse failure becomes ErroNFe.
Documento Le(const QByteArray& xml) {
    Documento doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc)
        throw ErroNFe(QStringLiteral("O XML recebido não está bem formado."));
    return doc;
}

// Compares the local name only, so a prefixed or namespaced element matches the same as a plain
// one; a null node simply gives false.
bool Nome(const xmlNode* no, const char* nome) {
    return no && no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, BAD_CAST nome) == 0;
}

// The first element named `nome` at or below `no`, depth first.
xmlNode* Busca(xmlNode* no, const char* nome) {
    // The walk also covers the siblings that follow `no`, each checked before its children; the
    // first match in document order wins.
    for (xmlNode* n = no; n; n = n->next) {
        if (Nome(n, nome))
            return n;
        if (xmlNode* f = Busca(n->children, nome))
            return f;
    }
    return nullptr;
}

// Looks at direct children only. A null parent yields null, which lets calls chain, as in
// Filho(Filho(inf, "total"), "ICMSTot").
xmlNode* Filho(const xmlNode* pai, const char* nome) {
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (Nome(n, nome))
            return n;
    return nullptr;
}

// Returns the named child's content with surrounding whitespace trimmed, or an empty QString when
// the child or parent is absent. xmlNodeGetContent runs all descendant text together, so an
// element with children would give their texts joined.
QString Texto(const xmlNode* pai, const char* nome) {
    xmlNode* n = Filho(pai, nome);
    if (!n)
        return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return r;
}

// Gives a null QString when the attribute is absent.
QString Atributo(const xmlNode* no, const char* nome) {
    xmlChar* t = xmlGetProp(no, BAD_CAST nome);
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    xmlFree(t);
    return r;
}

// One reader serves all three protocol kinds, and fields a kind lacks stay empty. Events carry
// dhRegEvento instead of dhRecbto, so dhRegEvento fills dhRecbto when that is empty.
Protocolo LeProtocolo(const xmlNode* inf) {
    Protocolo p;
    p.Id = Atributo(inf, "Id");
    p.tpAmb = Texto(inf, "tpAmb");
    p.verAplic = Texto(inf, "verAplic");
    p.chNFe = Texto(inf, "chNFe");
    p.dhRecbto = Texto(inf, "dhRecbto");
    if (p.dhRecbto.isEmpty())
        p.dhRecbto = Texto(inf, "dhRegEvento");
    p.nProt = Texto(inf, "nProt");
    p.digVal = Texto(inf, "digVal");
    p.cStat = Texto(inf, "cStat");
    p.xMotivo = Texto(inf, "xMotivo");
    p.tpEvento = Texto(inf, "tpEvento");
    p.nSeqEvento = Texto(inf, "nSeqEvento");
    p.ano = Texto(inf, "ano");
    p.serie = Texto(inf, "serie");
    p.nNFIni = Texto(inf, "nNFIni");
    p.nNFFin = Texto(inf, "nNFFin");
    return p;
}

// Collects the `inf` of every `grupo`, at any depth and in document order. A matching group is not
// searched further, while other nodes are descended into. A group without `inf` adds nothing.
void Protocolos(xmlNode* no, const char* grupo, const char* inf, QList<Protocolo>& lista) {
    for (xmlNode* n = no; n; n = n->next) {
        if (Nome(n, grupo)) {
            if (xmlNode* i = Filho(n, inf))
                lista.append(LeProtocolo(i));
            continue;
        }
        Protocolos(n->children, grupo, inf, lista);
    }
}

// Serialises the node and its subtree as UTF-8 without an XML declaration, which is the form
// Processado::Documento holds.
QByteArray Grava(xmlNode* no) {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(ctx, no);
    xmlSaveClose(ctx);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return r;
}

// The root may sit anywhere, but the document and the protocol group must be its direct children
// and the group must hold `inf`; otherwise ErroNFe names the root. For nfeProc these are NFe and
// protNFe/infProt.
Processado LeProcessado(const QByteArray& xml, const char* raiz, const char* documento, const char* grupo,
                        const char* inf) {
    Documento doc = Le(xml);
    xmlNode* r = Busca(xmlDocGetRootElement(doc.get()), raiz);
    xmlNode* d = r ? Filho(r, documento) : nullptr;
    xmlNode* g = r ? Filho(r, grupo) : nullptr;
    xmlNode* i = g ? Filho(g, inf) : nullptr;
    if (!d || !i)
        throw ErroNFe(QStringLiteral("O arquivo não é um %1 completo.").arg(QString::fromLatin1(raiz)));
    return {Grava(d), LeProtocolo(i)};
}

double Decimal(const xmlNode* pai, const char* nome) {
    return Texto(pai, nome).toDouble();
}

// Missing or non-numeric text gives 0, so an absent field and a zero value look the same.
int Inteiro(const xmlNode* pai, const char* nome) {
    return Texto(pai, nome).toInt();
}

// ISO 8601 text with a UTC offset keeps that offset; absent or empty text gives an invalid
// QDateTime.
QDateTime DataHora(const xmlNode* pai, const char* nome) {
    return QDateTime::fromString(Texto(pai, nome), Qt::ISODate);
}

// cPais and xPais are assigned only when present, keeping the model's own values otherwise,
// whereas the other missing fields become empty or 0.
NFe::Endereco LeEndereco(const xmlNode* a) {
    NFe::Endereco e;
    e.xLgr = Texto(a, "xLgr");
    e.nro = Texto(a, "nro");
    e.xCpl = Texto(a, "xCpl");
    e.xBairro = Texto(a, "xBairro");
    e.cMun = Inteiro(a, "cMun");
    e.xMun = Texto(a, "xMun");
    e.UF = Texto(a, "UF");
    e.CEP = Texto(a, "CEP");
    if (Filho(a, "cPais"))
        e.cPais = Inteiro(a, "cPais");
    if (Filho(a, "xPais"))
        e.xPais = Texto(a, "xPais");
    e.fone = Texto(a, "fone");
    return e;
}

// Tells an absent element (nullopt) apart from one holding 0.
std::optional<double> Opcional(const xmlNode* pai, const char* nome) {
    if (!Filho(pai, nome))
        return std::nullopt;
    return Decimal(pai, nome);
}

} // namespace

// infNFe is found at any depth, so a bare NFe and one inside nfeProc read the same.
NFe LeNFe(const QByteArray& xml) {
    Documento doc = Le(xml);
    xmlNode* inf = Busca(xmlDocGetRootElement(doc.get()), "infNFe");
    if (!inf)
        throw ErroNFe(QStringLiteral("O arquivo não contém uma NF-e."));
    NFe nfe;
    // A missing ide, emit or total group is not an error: the null parent makes every one of its
    // fields 0 or empty.
    const xmlNode* ide = Filho(inf, "ide");
    NFe::Ide& i = nfe.ide;
    i.cUF = Inteiro(ide, "cUF");
    i.cNF = Inteiro(ide, "cNF");
    i.natOp = Texto(ide, "natOp");
    i.mod = Inteiro(ide, "mod");
    i.serie = Inteiro(ide, "serie");
    i.nNF = Inteiro(ide, "nNF");
    i.dhEmi = DataHora(ide, "dhEmi");
    i.dhSaiEnt = DataHora(ide, "dhSaiEnt");
    i.tpNF = Inteiro(ide, "tpNF");
    i.idDest = Inteiro(ide, "idDest");
    i.cMunFG = Inteiro(ide, "cMunFG");
    i.tpImp = Inteiro(ide, "tpImp");
    i.tpEmis = Inteiro(ide, "tpEmis");
    i.cDV = Inteiro(ide, "cDV");
    i.tpAmb = Inteiro(ide, "tpAmb");
    i.finNFe = Inteiro(ide, "finNFe");
    i.indFinal = Inteiro(ide, "indFinal");
    i.indPres = Inteiro(ide, "indPres");
    i.indIntermed = Inteiro(ide, "indIntermed");
    i.procEmi = Inteiro(ide, "procEmi");
    i.verProc = Texto(ide, "verProc");
    i.dhCont = DataHora(ide, "dhCont");
    i.xJust = Texto(ide, "xJust");

    const xmlNode* emitente = Filho(inf, "emit");
    NFe::Emit& e = nfe.emitente;
    e.CNPJ = Texto(emitente, "CNPJ");
    e.xNome = Texto(emitente, "xNome");
    e.xFant = Texto(emitente, "xFant");
    e.enderEmit = LeEndereco(Filho(emitente, "enderEmit"));
    e.IE = Texto(emitente, "IE");
    e.IEST = Texto(emitente, "IEST");
    e.IM = Texto(emitente, "IM");
    e.CNAE = Texto(emitente, "CNAE");
    e.CRT = Inteiro(emitente, "CRT");

    if (const xmlNode* dest = Filho(inf, "dest")) {
        // CNPJ is preferred when present, CPF is used otherwise, and neither gives an empty
        // string.
        nfe.dest.CNPJCPF = Filho(dest, "CNPJ") ? Texto(dest, "CNPJ") : Texto(dest, "CPF");
        nfe.dest.xNome = Texto(dest, "xNome");
        if (const xmlNode* a = Filho(dest, "enderDest"))
            nfe.dest.enderDest = LeEndereco(a);
        nfe.dest.indIEDest = Inteiro(dest, "indIEDest");
        nfe.dest.email = Texto(dest, "email");
    }

    // autXML and det are read in one pass over the direct children of infNFe, keeping document
    // order; other children are skipped.
    for (const xmlNode* n = inf->children; n; n = n->next) {
        if (Nome(n, "autXML")) {
            nfe.autXML << (Filho(n, "CNPJ") ? Texto(n, "CNPJ") : Texto(n, "CPF"));
            continue;
        }
        if (!Nome(n, "det"))
            continue;
        NFe::Det d;
        // nItem comes from the attribute, not from a child element; when it is absent it reads 0.
        d.nItem = Atributo(n, "nItem").toInt();
        const xmlNode* p = Filho(n, "prod");
        d.prod.cProd = Texto(p, "cProd");
        d.prod.cEAN = Texto(p, "cEAN");
        d.prod.xProd = Texto(p, "xProd");
        d.prod.NCM = Texto(p, "NCM");
        d.prod.CEST = Texto(p, "CEST");
        d.prod.EXTIPI = Texto(p, "EXTIPI");
        d.prod.CFOP = Texto(p, "CFOP");
        d.prod.uCom = Texto(p, "uCom");
        d.prod.qCom = Decimal(p, "qCom");
        d.prod.vUnCom = Decimal(p, "vUnCom");
        d.prod.vProd = Decimal(p, "vProd");
        d.prod.cEANTrib = Texto(p, "cEANTrib");
        d.prod.uTrib = Texto(p, "uTrib");
        d.prod.qTrib = Decimal(p, "qTrib");
        d.prod.vUnTrib = Decimal(p, "vUnTrib");
        d.prod.vFrete = Decimal(p, "vFrete");
        d.prod.vSeg = Decimal(p, "vSeg");
        d.prod.vDesc = Decimal(p, "vDesc");
        d.prod.vOutro = Decimal(p, "vOutro");
        d.prod.indTot = Inteiro(p, "indTot");
        // Only vTotTrib is read from imposto, and it stays nullopt when imposto or the element is
        // absent.
        d.imposto.vTotTrib = Opcional(Filho(n, "imposto"), "vTotTrib");
        d.infAdProd = Texto(n, "infAdProd");
        nfe.det.append(d);
    }

    // The inner call may return null, so a note without total reads every total as 0.
    const xmlNode* t = Filho(Filho(inf, "total"), "ICMSTot");
    NFe::ICMSTot& tot = nfe.icmsTot;
    tot.vBC = Decimal(t, "vBC");
    tot.vICMS = Decimal(t, "vICMS");
    tot.vICMSDeson = Decimal(t, "vICMSDeson");
    tot.vFCP = Decimal(t, "vFCP");
    tot.vBCST = Decimal(t, "vBCST");
    tot.vST = Decimal(t, "vST");
    tot.vFCPST = Decimal(t, "vFCPST");
    tot.vFCPSTRet = Decimal(t, "vFCPSTRet");
    tot.vProd = Decimal(t, "vProd");
    tot.vFrete = Decimal(t, "vFrete");
    tot.vSeg = Decimal(t, "vSeg");
    tot.vDesc = Decimal(t, "vDesc");
    tot.vII = Decimal(t, "vII");
    tot.vIPI = Decimal(t, "vIPI");
    tot.vIPIDevol = Decimal(t, "vIPIDevol");
    tot.vPIS = Decimal(t, "vPIS");
    tot.vCOFINS = Decimal(t, "vCOFINS");
    tot.vOutro = Decimal(t, "vOutro");
    tot.vNF = Decimal(t, "vNF");
    tot.vTotTrib = Opcional(t, "vTotTrib");

    if (const xmlNode* transp = Filho(inf, "transp"))
        nfe.modFrete = Inteiro(transp, "modFrete");
    if (const xmlNode* pag = Filho(inf, "pag")) {
        for (const xmlNode* n = pag->children; n; n = n->next) {
            if (!Nome(n, "detPag"))
                continue;
            NFe::DetPag p;
            p.tPag = Texto(n, "tPag");
            p.xPag = Texto(n, "xPag");
            p.vPag = Decimal(n, "vPag");
            if (const xmlNode* c = Filho(n, "card"))
                p.card =
                    NFe::Card{Inteiro(c, "tpIntegra"), Texto(c, "CNPJ"), Texto(c, "tBand"), Texto(c, "cAut")};
            nfe.pag.append(p);
        }
        // vTroco belongs to pag itself, not to any detPag.
        nfe.vTroco = Decimal(pag, "vTroco");
    }
    if (const xmlNode* adic = Filho(inf, "infAdic")) {
        nfe.infAdFisco = Texto(adic, "infAdFisco");
        nfe.infCpl = Texto(adic, "infCpl");
    }
    // infNFeSupl is a sibling of infNFe, inside NFe
    if (const xmlNode* supl = Filho(inf->parent, "infNFeSupl")) {
        nfe.infNFeSupl.qrCode = Texto(supl, "qrCode");
        nfe.infNFeSupl.urlChave = Texto(supl, "urlChave");
    }
    return nfe;
}

// Tries the root names in list order, each searched over the whole tree, so a SOAP envelope around
// the answer does not matter; the first name found decides the document.
Resposta LeResposta(const QByteArray& xml) {
    Documento doc = Le(xml);
    static const char* raizes[] = {"retConsStatServ", "retEnviNFe",   "retConsReciNFe",
                                   "retConsSitNFe",   "retEnvEvento", "retInutNFe"};
    xmlNode* raiz = nullptr;
    for (const char* nome : raizes)
        if ((raiz = Busca(xmlDocGetRootElement(doc.get()), nome)))
            break;
    if (!raiz)
        throw ErroNFe(QStringLiteral("A resposta da SEFAZ não foi reconhecida."));
    Resposta r;
    r.Documento = QString::fromUtf8(reinterpret_cast<const char*>(raiz->name));
    // retInutNFe keeps its data inside infInut.
    const xmlNode* dados = Nome(raiz, "retInutNFe") && Filho(raiz, "infInut") ? Filho(raiz, "infInut") : raiz;
    r.tpAmb = Texto(dados, "tpAmb");
    r.verAplic = Texto(dados, "verAplic");
    r.cStat = Texto(dados, "cStat");
    r.xMotivo = Texto(dados, "xMotivo");
    r.cUF = Texto(dados, "cUF");
    r.dhRecbto = Texto(dados, "dhRecbto");
    r.chNFe = Texto(dados, "chNFe");
    // retEnviNFe carries nRec inside infRec and retConsReciNFe carries it directly under the root;
    // the other answers leave it empty.
    if (xmlNode* recibo = Filho(raiz, "infRec"))
        r.nRec = Texto(recibo, "nRec");
    else
        r.nRec = Texto(raiz, "nRec");
    // Note protocols come first, then event protocols, so a retConsSitNFe holding both lists them
    // in that order.
    Protocolos(raiz->children, "protNFe", "infProt", r.Protocolos);
    Protocolos(raiz->children, "retEvento", "infEvento", r.Protocolos);
    // For a voiding, infInut is both the data source and the answer's only protocol; reading it
    // through LeProtocolo also fills ano, serie and the number range.
    if (Nome(raiz, "retInutNFe") && Filho(raiz, "infInut"))
        r.Protocolos.append(LeProtocolo(Filho(raiz, "infInut")));
    return r;
}

// LeProcessado takes the root, its signed document, the protocol group and that group's inner
// element, in that order.
Processado LeNfeProc(const QByteArray& xml) {
    return LeProcessado(xml, "nfeProc", "NFe", "protNFe", "infProt");
}

Processado LeProcEventoNFe(const QByteArray& xml) {
    return LeProcessado(xml, "procEventoNFe", "evento", "retEvento", "infEvento");
}

Processado LeProcInutNFe(const QByteArray& xml) {
    return LeProcessado(xml, "procInutNFe", "inutNFe", "retInutNFe", "infInut");
}

} // namespace LeituraNFe
