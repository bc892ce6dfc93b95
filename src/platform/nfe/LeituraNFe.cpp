#include "platform/nfe/LeituraNFe.h"

#include "platform/nfe/ErroNFe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>

namespace LeituraNFe {

namespace {

struct Libera {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, Libera>;

Documento Le(const QByteArray& xml) {
    Documento doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc)
        throw ErroNFe(QStringLiteral("O XML recebido não está bem formado."));
    return doc;
}

bool Nome(const xmlNode* no, const char* nome) {
    return no && no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, BAD_CAST nome) == 0;
}

// The first element named `nome` at or below `no`, depth first.
xmlNode* Busca(xmlNode* no, const char* nome) {
    for (xmlNode* n = no; n; n = n->next) {
        if (Nome(n, nome))
            return n;
        if (xmlNode* f = Busca(n->children, nome))
            return f;
    }
    return nullptr;
}

xmlNode* Filho(const xmlNode* pai, const char* nome) {
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (Nome(n, nome))
            return n;
    return nullptr;
}

QString Texto(const xmlNode* pai, const char* nome) {
    xmlNode* n = Filho(pai, nome);
    if (!n)
        return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return r;
}

QString Atributo(const xmlNode* no, const char* nome) {
    xmlChar* t = xmlGetProp(no, BAD_CAST nome);
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    xmlFree(t);
    return r;
}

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

QByteArray Grava(xmlNode* no) {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(ctx, no);
    xmlSaveClose(ctx);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return r;
}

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

} // namespace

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
    if (xmlNode* recibo = Filho(raiz, "infRec"))
        r.nRec = Texto(recibo, "nRec");
    else
        r.nRec = Texto(raiz, "nRec");
    Protocolos(raiz->children, "protNFe", "infProt", r.Protocolos);
    Protocolos(raiz->children, "retEvento", "infEvento", r.Protocolos);
    if (Nome(raiz, "retInutNFe") && Filho(raiz, "infInut"))
        r.Protocolos.append(LeProtocolo(Filho(raiz, "infInut")));
    return r;
}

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
