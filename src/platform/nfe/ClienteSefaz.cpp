/*
 * Talks to the SEFAZ web services over SOAP 1.2. Each public method of ClienteSefaz builds a
 * message in the NF-e namespace and sends it through Chama, which wraps it in an envelope, posts
 * it over TLS with the client certificate and unwraps the answer. LeRetorno then parses the answer
 * and ConfereDocumento checks its root. Events and inutilizations are signed with the NF-e
 * certificate before sending. Addresses come from LeEnderecos, keyed by UF and environment.
 * Network errors, HTTP statuses and malformed answers all surface as ErroSefaz, classed as
 * communication or answer failures.
 */
#include "platform/nfe/ClienteSefaz.h"

#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/XmlNFe.h"
#include "platform/rede/ClienteHttp.h"
#include "platform/rede/ErroRede.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>

namespace Sefaz {

namespace {

const char* const NamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
const char* const NamespaceWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;

// Network access is off while parsing and libxml's errors and warnings are muted; a null Doc means
// the bytes did not parse.
Doc LeXml(const QByteArray& xml) {
    return Doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Depth-first in document order over `no`, its descendants and its following siblings. Only the
// local name is compared, so the first element with that name wins whatever its namespace.
xmlNode* Busca(xmlNode* no, const char* nome) {
    for (xmlNode* n = no; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0)
            return n;
        if (xmlNode* f = Busca(n->children, nome))
            return f;
    }
    return nullptr;
}

// The element alone: its namespace, declared on an ancestor, is declared on it first, so the
// copy keeps the default namespace instead of a made-up prefix.
QByteArray Serializa(xmlNode* no) {
    // This changes the source tree, and the added declaration stays on `no` in the original
    // document. A default namespace has a null prefix, and xmlStrEqual counts two nulls as equal.
    if (no->ns) {
        bool declarado = false;
        for (xmlNs* d = no->nsDef; d && !declarado; d = d->next)
            declarado = xmlStrEqual(d->prefix, no->ns->prefix);
        if (!declarado)
            xmlNewNs(no, no->ns->href, no->ns->prefix);
    }
    Doc copia(xmlNewDoc(BAD_CAST "1.0"));
    // The recursive copy goes into a fresh document and is saved without an XML declaration;
    // trimmed drops surrounding whitespace.
    xmlNode* raiz = xmlDocCopyNode(no, copia.get(), 1);
    xmlDocSetRootElement(copia.get(), raiz);
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(ctx, raiz);
    xmlSaveClose(ctx);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return r.trimmed();
}

// Qt's HTML escaping replaces <, >, & and double quotes, which covers both the element text and
// the attribute values built here.
QString Escapa(const QString& texto) {
    return texto.toHtmlEscaped();
}

} // namespace

// Empty for a value outside the enumeration. These names are the INI keys and, with the '4'
// NomeSoap appends, the SOAP service names.
QString Chave(Servico s) {
    switch (s) {
    case Servico::StatusServico:
        return QStringLiteral("NFeStatusServico");
    case Servico::Autorizacao:
        return QStringLiteral("NFeAutorizacao");
    case Servico::RetAutorizacao:
        return QStringLiteral("NFeRetAutorizacao");
    case Servico::ConsultaProtocolo:
        return QStringLiteral("NFeConsultaProtocolo");
    case Servico::RecepcaoEvento:
        return QStringLiteral("NFeRecepcaoEvento");
    case Servico::Inutilizacao:
        return QStringLiteral("NFeInutilizacao");
    }
    return {};
}

QString NomeSoap(Servico s) {
    return Chave(s) + u'4';
}

// Empty when the service was not loaded.
QString Enderecos::Endereco(Servico s) const {
    return Servicos.value(s);
}

Enderecos LeEnderecos(const QString& arquivoIni, const QString& arquivoLocal, const QString& uf, int tpAmb) {
    // The section is the trimmed, upper-cased UF plus the environment, e.g. " sp " and 2 give
    // "SP_2". When the local file exists, it overrides the list key by key.
    const QString secao = uf.trimmed().toUpper() + u'_' + QString::number(tpAmb);
    QSettings lista(arquivoIni, QSettings::IniFormat);
    std::unique_ptr<QSettings> local;
    if (!arquivoLocal.isEmpty() && QFileInfo::exists(arquivoLocal))
        local = std::make_unique<QSettings>(arquivoLocal, QSettings::IniFormat);
    const auto valor = [&](const QString& chave) {
        const QString nome = secao + u'/' + chave;
        if (local && local->contains(nome))
            return local->value(nome).toString().trimmed();
        return lista.value(nome).toString().trimmed();
    };
    Enderecos e;
    const Servico todos[] = {Servico::StatusServico,     Servico::Autorizacao,    Servico::RetAutorizacao,
                             Servico::ConsultaProtocolo, Servico::RecepcaoEvento, Servico::Inutilizacao};
    // Each of the six services must be present as an https URL with a host, and the first one
    // missing or malformed throws. The message calls any tpAmb other than 1 homologação.
    for (Servico s : todos) {
        const QString endereco = valor(Chave(s));
        if (endereco.isEmpty())
            throw ErroNFe(QStringLiteral("A lista de web services da NFC-e não tem o endereço de %1 para %2 "
                                         "(ambiente %3).")
                              .arg(Chave(s), uf,
                                   tpAmb == 1 ? QStringLiteral("produção") : QStringLiteral("homologação")));
        const QUrl url(endereco, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            throw ErroNFe(
                QStringLiteral("Endereço inválido na lista de web services da NFC-e (%1 de %2): \"%3\".")
                    .arg(Chave(s), secao, endereco));
        e.Servicos.insert(s, endereco);
    }
    // The QR and key-lookup URLs are optional, are not checked and stay empty when absent.
    e.ConsultaQR = valor(QStringLiteral("NFeConsultaQR"));
    e.UrlChave = valor(QStringLiteral("urlChave"));
    return e;
}

int CodigoUF(const QString& uf) {
    static const QMap<QString, int> codigos{
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
        {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
        {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
        {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    // Unknown or empty UFs give 0, and StatusServico and Inutiliza put that value into their
    // messages unchanged.
    return codigos.value(uf.trimmed().toUpper(), 0);
}

// Empty when the XML does not parse or has no element of that name.
QByteArray Elemento(const QByteArray& xml, const char* nome) {
    Doc doc = LeXml(xml);
    if (!doc)
        return {};
    xmlNode* no = Busca(xmlDocGetRootElement(doc.get()), nome);
    return no ? Serializa(no) : QByteArray();
}

QByteArray SemDeclaracao(const QByteArray& xml) {
    QByteArray r = xml.trimmed();
    // Only a declaration at the very start is removed; one missing its closing ?> leaves nothing.
    if (r.startsWith("<?xml")) {
        const qsizetype fim = r.indexOf("?>");
        r = fim < 0 ? QByteArray() : r.mid(fim + 2).trimmed();
    }
    return r;
}

// `resposta` picks the body element: nfeDadosMsg for a request, nfeResultMsg for an answer. Its
// namespace is the WSDL base plus the SOAP name, e.g. …/wsdl/NFeStatusServico4. The message goes
// in without its own declaration.
QByteArray Envelope(Servico servico, const QByteArray& mensagem, bool resposta) {
    const QByteArray corpo = resposta ? "nfeResultMsg" : "nfeDadosMsg";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><" +
           corpo + " xmlns=\"" + NamespaceWsdl + NomeSoap(servico).toLatin1() + "\">" +
           SemDeclaracao(mensagem) + "</" + corpo + "></soap12:Body></soap12:Envelope>";
}

// The payload is the first element child of the body element, skipping text and comments. A
// non-XML answer throws, quoting its first 120 bytes with whitespace collapsed.
QByteArray ConteudoEnvelope(const QByteArray& envelope, bool resposta) {
    Doc doc = LeXml(envelope);
    if (!doc)
        throw ErroSefaz(TipoFalha::Resposta, QStringLiteral("A resposta da SEFAZ não é um XML: \"%1\".")
                                                 .arg(QString::fromUtf8(envelope.left(120)).simplified()));
    const char* corpo = resposta ? "nfeResultMsg" : "nfeDadosMsg";
    xmlNode* no = Busca(xmlDocGetRootElement(doc.get()), corpo);
    xmlNode* conteudo = no ? no->children : nullptr;
    while (conteudo && conteudo->type != XML_ELEMENT_NODE)
        conteudo = conteudo->next;
    if (!conteudo)
        throw ErroSefaz(
            TipoFalha::Resposta,
            QStringLiteral("A resposta da SEFAZ não traz o elemento %1.").arg(QLatin1String(corpo)));
    return Serializa(conteudo);
}

} // namespace Sefaz

using namespace Sefaz;

namespace {

// First Id="NFe…" attribute in the text, 44 digits or upper-case letters; empty when there is
// none.
QString ChaveDaNota(const QByteArray& nfe) {
    static const QRegularExpression id(QStringLiteral("Id=\"NFe([0-9A-Z]{44})\""));
    return id.match(QString::fromUtf8(nfe)).captured(1);
}

// Each network error kind becomes a numeric code in front of the message, with 12030 for kinds not
// listed. Certificate and file errors are classed as answer failures and keep their message
// without a code.
ErroSefaz FalhaComunicacao(const Rede::ErroRede& e) {
    const char* codigo = "12030";
    switch (e.Tipo()) {
    case Rede::TipoErroRede::TempoEsgotado:
        codigo = "12002";
        break;
    case Rede::TipoErroRede::Resolucao:
        codigo = "12007";
        break;
    case Rede::TipoErroRede::Conexao:
        codigo = "12029";
        break;
    case Rede::TipoErroRede::Tls:
        codigo = "12175";
        break;
    case Rede::TipoErroRede::Certificado:
    case Rede::TipoErroRede::Arquivo:
        return ErroSefaz(TipoFalha::Resposta, e.Mensagem());
    default:
        break;
    }
    return ErroSefaz(TipoFalha::Comunicacao,
                     QString::fromLatin1(codigo) + QStringLiteral(" - ") + e.Mensagem());
}

// The protocol of `chave` among those of the answer.
void ProtocoloDaNota(RetornoAutorizacao& r, const QString& chave) {
    // Only the first protocol is examined. The mismatch check needs both keys, so a protocol with
    // an empty key is accepted.
    if (r.Resposta.Protocolos.isEmpty())
        return;
    const LeituraNFe::Protocolo& p = r.Resposta.Protocolos.first();
    if (!chave.isEmpty() && !p.chNFe.isEmpty() && p.chNFe != chave)
        throw ErroSefaz(TipoFalha::Resposta,
                        QStringLiteral("A SEFAZ devolveu o protocolo de outra nota (%1) em vez da nota %2.")
                            .arg(p.chNFe, chave));
    r.Protocolo = p;
    // protNFe is cut from the raw answer.
    r.ProtNFe = Sefaz::Elemento(r.Xml, "protNFe");
}

void ConfereJustificativa(const QString& justificativa) {
    // Counted after trimming. The text actually sent is later cut to 255 by Limpa.
    const qsizetype n = justificativa.trimmed().size();
    if (n < 15 || n > 255)
        throw ErroNFe(QStringLiteral("A justificativa deve ter de 15 a 255 caracteres (tem %1).").arg(n));
}

} // namespace

ClienteSefaz::ClienteSefaz(Opcoes opcoes, Sefaz::Enderecos enderecos, const CertificadoNFe& certificado,
                           Rede::CertificadoCliente tls)
    : m_opcoes(std::move(opcoes)), m_enderecos(std::move(enderecos)), m_certificado(certificado),
      m_tls(std::move(tls)) {}

QByteArray ClienteSefaz::Chama(Servico servico, const QByteArray& mensagem) const {
    // Builds a new HTTP client for every call. It requires TLS 1.2, verifies the server against
    // ArquivoCA and presents m_tls.
    Rede::OpcoesHttp o;
    o.tempoConexaoMs = m_opcoes.TempoConexaoMs;
    o.tempoTotalMs = m_opcoes.TempoTotalMs;
    o.exigeTls12 = true;
    o.verificaPeer = true;
    o.arquivoCA = m_opcoes.ArquivoCA;
    o.certificado = m_tls;
    const Rede::ClienteHttp http(o);
    // The SOAP action goes as a content-type parameter: the WSDL namespace, the service name,
    // /nfe, then the operation, e.g. …/NFeStatusServico4/nfeStatusServicoNF. Other services use
    // their SOAP name without the trailing 4.
    const QString acao = QStringLiteral(";action=\"") + QLatin1String(NamespaceWsdl) + NomeSoap(servico) +
                         QStringLiteral("/nfe") +
                         (servico == Servico::StatusServico ? QStringLiteral("StatusServicoNF")
                                                            : NomeSoap(servico).chopped(1)) +
                         u'"';
    Rede::RespostaHttp resposta;
    try {
        resposta = http.Post(m_enderecos.Endereco(servico), Envelope(servico, mensagem, false),
                             "application/soap+xml; charset=utf-8" + acao.toUtf8());
    } catch (const Rede::ErroRede& e) {
        // Callers see network trouble only as ErroSefaz.
        throw FalhaComunicacao(e);
    }
    if (resposta.status != 200) {
        // Server errors, 404, 408, 429 and status 0 count as communication failures. Any other
        // status is treated as an answer failure.
        const bool comunicacao = resposta.status >= 500 || resposta.status == 404 || resposta.status == 408 ||
                                 resposta.status == 429 || resposta.status == 0;
        throw ErroSefaz(comunicacao ? TipoFalha::Comunicacao : TipoFalha::Resposta,
                        QStringLiteral("HTTP: %1 - O serviço %2 da SEFAZ respondeu \"%3\".")
                            .arg(resposta.status)
                            .arg(NomeSoap(servico), resposta.textoStatus));
    }
    // The answer must come wrapped in nfeResultMsg.
    return ConteudoEnvelope(resposta.corpo, true);
}

namespace {

// Parse errors become answer failures, and an answer without cStat is refused.
template <typename T> T LeRetorno(const QByteArray& xml) {
    T r;
    r.Xml = xml;
    try {
        r.Resposta = LeituraNFe::LeResposta(xml);
    } catch (const ErroNFe& e) {
        throw ErroSefaz(TipoFalha::Resposta, e.Mensagem());
    }
    if (r.Resposta.cStat.isEmpty())
        throw ErroSefaz(TipoFalha::Resposta,
                        QStringLiteral("A resposta da SEFAZ não traz o código (cStat)."));
    return r;
}

void ConfereDocumento(const Sefaz::Retorno& r, const char* esperado) {
    // Compares the root document name reported by LeResposta, so an answer of another kind is
    // refused.
    if (r.Resposta.Documento != QLatin1String(esperado))
        throw ErroSefaz(TipoFalha::Resposta, QStringLiteral("A SEFAZ respondeu %1 onde se esperava %2.")
                                                 .arg(r.Resposta.Documento, QLatin1String(esperado)));
}

} // namespace

Sefaz::Retorno ClienteSefaz::StatusServico() const {
    const QByteArray msg =
        QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><cUF>%3</cUF>"
                       "<xServ>STATUS</xServ></consStatServ>")
            .arg(QLatin1String(NamespaceNFe))
            .arg(m_opcoes.tpAmb)
            .arg(CodigoUF(m_opcoes.UF))
            .toUtf8();
    auto r = LeRetorno<Sefaz::Retorno>(Chama(Servico::StatusServico, msg));
    ConfereDocumento(r, "retConsStatServ");
    return r;
}

Sefaz::RetornoAutorizacao ClienteSefaz::Autoriza(const QByteArray& nfe, qint64 idLote) const {
    // The declaration is dropped because the note goes inside enviNFe. A note without an access
    // key in its Id is not sent.
    const QByteArray nota = SemDeclaracao(nfe);
    const QString chave = ChaveDaNota(nota);
    if (chave.isEmpty())
        throw ErroNFe(QStringLiteral("A nota a enviar não tem chave de acesso."));
    // The note is inserted as markup, not escaped, right after idLote and indSinc 1.
    const QByteArray msg = QStringLiteral("<enviNFe xmlns=\"%1\" versao=\"4.00\"><idLote>%2</idLote>"
                                          "<indSinc>1</indSinc>")
                               .arg(QLatin1String(NamespaceNFe))
                               .arg(idLote)
                               .toUtf8() +
                           nota + "</enviNFe>";
    auto r = LeRetorno<RetornoAutorizacao>(Chama(Servico::Autorizacao, msg));
    ConfereDocumento(r, "retEnviNFe");
    // With cStat 103 and a receipt number, the result comes from ConsultaRecibo for the same key
    // instead.
    if (r.cStat() == 103 && !r.Resposta.nRec.isEmpty())
        return ConsultaRecibo(r.Resposta.nRec, chave);
    ProtocoloDaNota(r, chave);
    // A cStat of 104 must come with protNFe, or the result is refused.
    if (r.cStat() == 104 && r.ProtNFe.isEmpty())
        throw ErroSefaz(
            TipoFalha::Resposta,
            QStringLiteral("A SEFAZ processou o lote sem devolver o protocolo da nota %1.").arg(chave));
    return r;
}

Sefaz::RetornoAutorizacao ClienteSefaz::ConsultaRecibo(const QString& nRec, const QString& chave) const {
    const QByteArray msg = QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb>"
                                          "<nRec>%3</nRec></consReciNFe>")
                               .arg(QLatin1String(NamespaceNFe))
                               .arg(m_opcoes.tpAmb)
                               .arg(Escapa(nRec))
                               .toUtf8();
    auto r = LeRetorno<RetornoAutorizacao>(Chama(Servico::RetAutorizacao, msg));
    ConfereDocumento(r, "retConsReciNFe");
    // nRec is set to the receipt consulted, whatever the answer held.
    r.Resposta.nRec = nRec;
    ProtocoloDaNota(r, chave);
    return r;
}

Sefaz::RetornoAutorizacao ClienteSefaz::ConsultaProtocolo(const QString& chave) const {
    const QByteArray msg = QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb>"
                                          "<xServ>CONSULTAR</xServ><chNFe>%3</chNFe></consSitNFe>")
                               .arg(QLatin1String(NamespaceNFe))
                               .arg(m_opcoes.tpAmb)
                               .arg(Escapa(chave))
                               .toUtf8();
    auto r = LeRetorno<RetornoAutorizacao>(Chama(Servico::ConsultaProtocolo, msg));
    ConfereDocumento(r, "retConsSitNFe");
    // Only the note's own protocol, not those of its events.
    QList<LeituraNFe::Protocolo> protocolos;
    for (const auto& p : r.Resposta.Protocolos)
        if (p.tpEvento.isEmpty())
            protocolos.append(p);
    // The event-free list is swapped in only for ProtocoloDaNota and then swapped back, so
    // r.Resposta.Protocolos still lists every protocol, events included.
    std::swap(protocolos, r.Resposta.Protocolos);
    ProtocoloDaNota(r, chave);
    std::swap(protocolos, r.Resposta.Protocolos);
    return r;
}

Sefaz::RetornoEvento ClienteSefaz::Cancela(const QString& chave, const QString& nProt,
                                           const QString& justificativa, const QDateTime& dhEvento,
                                           qint64 idLote) const {
    ConfereJustificativa(justificativa);
    // The Id is "ID", the event type 110111, the key and 01, matching nSeqEvento 1. AssinaturaNFe
    // signs the element with this Id.
    const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("01");
    // The multi-argument arg calls fill the placeholders in order. cOrgao is the key's first two
    // characters, the UF code that Gera places there.
    const QByteArray evento =
        QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%2\"><cOrgao>%3</cOrgao>"
                       "<tpAmb>%4</tpAmb><CNPJ>%5</CNPJ><chNFe>%6</chNFe><dhEvento>%7</dhEvento>"
                       "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                       "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>%8</nProt>"
                       "<xJust>%9</xJust></detEvento></infEvento></evento>")
            .arg(QLatin1String(NamespaceNFe), id)
            .arg(chave.left(2))
            .arg(m_opcoes.tpAmb)
            .arg(Escapa(m_opcoes.CNPJ), Escapa(chave), XmlNFe::DataHora(dhEvento), Escapa(nProt),
                 Escapa(XmlNFe::Limpa(justificativa, 255)))
            .toUtf8();
    // The event is signed first and then stripped of its declaration, so it can sit inside
    // envEvento and later inside procEventoNFe.
    const QByteArray assinado = SemDeclaracao(AssinaturaNFe::Assina(evento, id, m_certificado));
    const QByteArray msg = QStringLiteral("<envEvento xmlns=\"%1\" versao=\"1.00\"><idLote>%2</idLote>")
                               .arg(QLatin1String(NamespaceNFe))
                               .arg(idLote)
                               .toUtf8() +
                           assinado + "</envEvento>";
    auto r = LeRetorno<RetornoEvento>(Chama(Servico::RecepcaoEvento, msg));
    ConfereDocumento(r, "retEnvEvento");
    // Only the first event protocol is read, and one for another key throws.
    if (!r.Resposta.Protocolos.isEmpty()) {
        r.Protocolo = r.Resposta.Protocolos.first();
        if (!r.Protocolo.chNFe.isEmpty() && r.Protocolo.chNFe != chave)
            throw ErroSefaz(
                TipoFalha::Resposta,
                QStringLiteral("A SEFAZ respondeu pelo evento de outra nota (%1).").arg(r.Protocolo.chNFe));
        const int c = r.Protocolo.cStat.toInt();
        // For cStat 135, 136 or 155, the signed event and the SEFAZ's retEvento are joined into
        // procEventoNFe. Otherwise ProcEventoNFe stays empty.
        if (c == 135 || c == 136 || c == 155)
            r.ProcEventoNFe = QByteArray("<procEventoNFe xmlns=\"") + NamespaceNFe + "\" versao=\"1.00\">" +
                              assinado + Sefaz::Elemento(r.Xml, "retEvento") + "</procEventoNFe>";
    }
    return r;
}

Sefaz::RetornoInutilizacao ClienteSefaz::Inutiliza(int ano, int serie, int inicial, int final,
                                                   const QString& justificativa) const {
    ConfereJustificativa(justificativa);
    // Numbers start at 1, and a range may hold a single number.
    if (inicial <= 0 || final < inicial)
        throw ErroNFe(QStringLiteral("Faixa de numeração inválida: %1 a %2.").arg(inicial).arg(final));
    const int cUF = CodigoUF(m_opcoes.UF);
    // Example: UF 35, year 2026, series 1 and numbers 5 to 7 give "ID3526", the CNPJ, "65", "001",
    // "000000005" and "000000007". ano % 100 keeps two digits, and model 65 is fixed here and in
    // <mod>.
    const QString id = QStringLiteral("ID%1%2%3%4%5%6%7")
                           .arg(cUF, 2, 10, QLatin1Char('0'))
                           .arg(ano % 100, 2, 10, QLatin1Char('0'))
                           .arg(m_opcoes.CNPJ)
                           .arg(QStringLiteral("65"))
                           .arg(serie, 3, 10, QLatin1Char('0'))
                           .arg(inicial, 9, 10, QLatin1Char('0'))
                           .arg(final, 9, 10, QLatin1Char('0'));
    // Series and numbers go unpadded into the elements, while the Id pads them. xJust is appended
    // after the arg chain, so a % followed by digits in the justification is never taken by an arg
    // call.
    const QByteArray inut =
        QStringLiteral("<inutNFe xmlns=\"%1\" versao=\"4.00\"><infInut Id=\"%2\"><tpAmb>%3</tpAmb>"
                       "<xServ>INUTILIZAR</xServ><cUF>%4</cUF><ano>%5</ano><CNPJ>%6</CNPJ><mod>65</mod>"
                       "<serie>%7</serie><nNFIni>%8</nNFIni><nNFFin>%9</nNFFin>")
            .arg(QLatin1String(NamespaceNFe), id)
            .arg(m_opcoes.tpAmb)
            .arg(cUF)
            .arg(ano % 100, 2, 10, QLatin1Char('0'))
            .arg(Escapa(m_opcoes.CNPJ))
            .arg(serie)
            .arg(inicial)
            .arg(final)
            .toUtf8() +
        "<xJust>" + Escapa(XmlNFe::Limpa(justificativa, 255)).toUtf8() + "</xJust></infInut></inutNFe>";
    RetornoInutilizacao r;
    // The signed inutNFe is both the message sent and the part later kept in procInutNFe.
    r.InutNFe = SemDeclaracao(AssinaturaNFe::Assina(inut, id, m_certificado));
    // Assigning through the base reference replaces only the Retorno part, so InutNFe, set just
    // before, is kept.
    static_cast<Sefaz::Retorno&>(r) = LeRetorno<Sefaz::Retorno>(Chama(Servico::Inutilizacao, r.InutNFe));
    ConfereDocumento(r, "retInutNFe");
    r.Id = id;
    // Protocolo holds only the first protocol's nProt and is empty when there is none.
    if (!r.Resposta.Protocolos.isEmpty())
        r.Protocolo = r.Resposta.Protocolos.first().nProt;
    // procInutNFe is built only when cStat is 102.
    if (r.cStat() == 102)
        r.ProcInutNFe = QByteArray("<procInutNFe xmlns=\"") + NamespaceNFe + "\" versao=\"4.00\">" +
                        r.InutNFe + Sefaz::Elemento(r.Xml, "retInutNFe") + "</procInutNFe>";
    return r;
}
