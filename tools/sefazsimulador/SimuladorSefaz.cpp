/*
 * Simulates the NF-e SOAP web services. Atende reads the service name from the nfeDadosMsg
 * namespace, takes at most one scripted failure from controle.txt, and hands the message to a
 * per-service handler; each handler checks the message against an XSD in the schema folder and
 * builds the matching ret* XML, which Atende wraps in a SOAP envelope. State lives in files under
 * the state folder: authorised notes in notas/, cancellation events in eventos/, number voids in
 * inutilizadas/, asynchronous receipts in recibos/ and a protocol counter in protocolo.txt. The
 * in-memory map m_numeros, from CNPJ|serie|number to access key, is rebuilt from notas/ at
 * construction and grows with each authorisation. Atende holds one mutex for its whole run, so the
 * counter, the control file and the map change one request at a time.
 */
#include "SimuladorSefaz.h"

#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/nfe/XmlNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Namespace written as xmlns on every ret* root and on every stored proc file.
const char* const Ns = "http://www.portalfiscal.inf.br/nfe";
// Reported as verAplic in every answer and protocol the simulator builds.
const char* const VerAplic = "SEFAZSIMULADOR_1.0";

// The first `<tag>text</tag>` of the text.
QString Campo(const QByteArray& xml, const QString& tag) {
    // The tag may carry any namespace prefix and attributes, and the capture stops at the next
    // '<', so only leaf elements with text match; with no match the result is an empty string.
    // Example: for tag cUF, "<nfe:cUF>35</" gives "35".
    const QRegularExpression re(QStringLiteral("<(?:[A-Za-z0-9]+:)?%1(?:\\s[^>]*)?>([^<]*)</").arg(tag));
    return re.match(QString::fromUtf8(xml)).captured(1).trimmed();
}

// Returns the value of the first attribute with this name found anywhere in the text, or an empty
// string; the name must be preceded by whitespace, so "xId=" does not match "Id".
QString Atributo(const QByteArray& xml, const QString& nome) {
    const QRegularExpression re(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(nome));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

// Used on every free-text value put into XML text, so '&', '<', '>' and '"' cannot break the
// markup.
QString Escapa(const QString& t) {
    return t.toHtmlEscaped();
}

// Builds a SOAP 1.2 fault with code Sender and the escaped text as the Portuguese reason; Atende
// uses it for every answer that is not a service reply.
QByteArray SoapFault(const QString& texto) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><soap12:Fault><soap12:Code>"
           "<soap12:Value>soap12:Sender</soap12:Value></soap12:Code><soap12:Reason><soap12:Text "
           "xml:lang=\"pt\">" +
           Escapa(texto).toUtf8() +
           "</soap12:Text></soap12:Reason></soap12:Fault></soap12:Body></soap12:Envelope>";
}

} // namespace

// Both folders are made absolute and end with '/', because every path below is built by plain
// concatenation with a relative name.
SimuladorSefaz::SimuladorSefaz(const QString& pastaEstado, const QString& pastaEsquemas,
                               int prazoCancelamentoMin)
    : m_pasta(QDir(pastaEstado).absolutePath() + u'/'), m_esquemas(QDir(pastaEsquemas).absolutePath() + u'/'),
      m_prazoMin(prazoCancelamentoMin) {
    // Makes sure the four state subfolders exist, so later reads return empty instead of failing
    // and writes do not fail on a missing folder.
    for (const char* sub : {"notas", "eventos", "inutilizadas", "recibos"})
        QDir().mkpath(m_pasta + QLatin1String(sub));
    // Rebuilds m_numeros from the stored notes, whose file names begin with the 44-character key.
    // The offsets follow the key layout assembled in Autorizacao: CNPJ at 6..19, serie at 22..24,
    // nNF at 25..33. toInt drops leading zeros, so serie "001" and nNF "000000123" give the key
    // "<CNPJ>|1|123", the same form Autorizacao and Inutilizacao use.
    for (const QString& nome : QDir(m_pasta + QStringLiteral("notas")).entryList({QStringLiteral("*.xml")})) {
        const QString chave = nome.left(44);
        m_numeros.insert(chave.mid(6, 14) + u'|' + QString::number(chave.mid(22, 3).toInt()) + u'|' +
                             QString::number(chave.mid(25, 9).toInt()),
                         chave);
    }
}

// Timestamp used for dhRecbto and dhRegEvento in every answer, formatted by XmlNFe::DataHora.
QString SimuladorSefaz::Agora() const {
    return XmlNFe::DataHora(QDateTime::currentDateTime());
}

// A missing or unreadable file gives an empty array, and callers treat empty as "not stored".
QByteArray SimuladorSefaz::LeArquivo(const QString& relativo) const {
    QFile f(m_pasta + relativo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the old state in place; every failure throws runtime_error naming the file.
void SimuladorSefaz::Grava(const QString& relativo, const QByteArray& dados) {
    QSaveFile f(m_pasta + relativo);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw std::runtime_error(("estado não gravado: " + relativo).toStdString());
}

// Reads and increments the counter in protocolo.txt (missing or empty counts as 0, so the first
// number is 1) and stores it before returning. The result has 15 characters: "1", the cUF padded
// or cut to 2, the two-digit year and the counter padded to 10. Example: cUF "35" and counter 42
// give "135" + yy + "0000000042".
QString SimuladorSefaz::NovoProtocolo(const QString& cUF) {
    const qint64 n = LeArquivo(QStringLiteral("protocolo.txt")).trimmed().toLongLong() + 1;
    Grava(QStringLiteral("protocolo.txt"), QByteArray::number(n));
    return QStringLiteral("1%1%2%3")
        .arg(cUF.rightJustified(2, u'0').left(2))
        .arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'))
        .arg(n, 10, 10, QLatin1Char('0'));
}

// Scans controle.txt for the first line that applies to this service and consumes it. A line may
// start with a service name (any word beginning with "NFe", compared without case); a line naming
// another service is skipped, and a line without one applies to any request. The first remaining
// word, lower-cased, is the failure name and the rest are its arguments. The file is rewritten
// without that line, so each scripted failure fires once. A missing file or no matching line gives
// an empty Falha.
SimuladorSefaz::Falha SimuladorSefaz::ProximaFalha(const QString& servico) {
    QFile f(m_pasta + QStringLiteral("controle.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    for (int i = 0; i < linhas.size(); ++i) {
        QStringList partes = linhas[i].trimmed().split(u' ', Qt::SkipEmptyParts);
        if (partes.isEmpty())
            continue;
        if (partes.first().startsWith(QLatin1String("NFe"), Qt::CaseInsensitive)) {
            if (partes.first().compare(servico, Qt::CaseInsensitive) != 0)
                continue;
            partes.removeFirst();
        }
        // A line holding only a service name has no failure to apply and is left in the file.
        if (partes.isEmpty())
            continue;
        linhas.removeAt(i);
        Grava(QStringLiteral("controle.txt"), linhas.join(u'\n').toUtf8());
        Falha falha{partes.takeFirst().toLower(), partes};
        return falha;
    }
    return {};
}

SimuladorSefaz::Resultado SimuladorSefaz::Atende(const QString& caminho, const QByteArray& corpo,
                                                 const QString& cnpjCliente) {
    // Serialises whole requests, because the counter file, the control file and m_numeros are all
    // read, modified and written by the steps below.
    std::lock_guard<std::mutex> trava(m_trava);
    Resultado r;
    // The service is the last path segment after "/wsdl/" in the namespace of nfeDadosMsg; it is
    // empty when the body has no xmlns attribute at all or the pattern does not match.
    const QString servico =
        Atributo(corpo, QStringLiteral("xmlns")).isEmpty()
            ? QString()
            : QRegularExpression(QStringLiteral("nfeDadosMsg[^>]*xmlns=\"[^\"]*/wsdl/([A-Za-z0-9]+)\""))
                  .match(QString::fromUtf8(corpo))
                  .captured(1);
    // The failure is consumed before the envelope is checked, so even a malformed request uses up
    // one matching control line; an empty service is looked up as "-", which only lines without a
    // service prefix match.
    const Falha falha = ProximaFalha(servico.isEmpty() ? QStringLiteral("-") : servico);
    // "atraso" only sets a delay in milliseconds and does not return, so the request is then
    // processed normally.
    if (falha.nome == QLatin1String("atraso"))
        r.atrasoMs = falha.argumentos.value(0).toInt();
    if (falha.nome == QLatin1String("queda")) {
        r.derruba = true;
        return r;
    }
    if (falha.nome == QLatin1String("http")) {
        r.status = falha.argumentos.value(0).toInt();
        r.corpo = SoapFault(QStringLiteral("Serviço indisponível"));
        return r;
    }
    if (falha.nome == QLatin1String("nao-xml")) {
        r.corpo = "Servico em manutencao";
        return r;
    }
    QByteArray mensagem;
    try {
        mensagem = Sefaz::ConteudoEnvelope(corpo, false);
    } catch (const std::exception& e) {
        r.status = 500;
        r.corpo = SoapFault(QStringLiteral("Envelope SOAP sem nfeDadosMsg"));
        return r;
    }
    // The request path must end with the service name from the message, without regard to case,
    // which rejects a message sent to the wrong endpoint with 404.
    if (servico.isEmpty() || !caminho.endsWith(servico, Qt::CaseInsensitive)) {
        r.status = 404;
        r.corpo = SoapFault(QStringLiteral("Serviço não encontrado neste endereço"));
        return r;
    }
    // The reply is wrapped with the Autorizacao service type whatever the request was; the first
    // argument becomes cStat and the remaining words become the text after "Rejeicao: ".
    if (falha.nome == QLatin1String("erro")) {
        // a lot-level answer that processes nothing
        const QByteArray raiz =
            servico == QLatin1String("NFeAutorizacao4") ? "retEnviNFe" : "retConsStatServ";
        r.corpo = Sefaz::Envelope(
            Sefaz::Servico::Autorizacao,
            "<" + raiz + " xmlns=\"" + Ns + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>" + VerAplic +
                "</verAplic><cStat>" + falha.argumentos.value(0).toUtf8() +
                "</cStat><xMotivo>Rejeicao: " + Escapa(falha.argumentos.mid(1).join(u' ')).toUtf8() +
                "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto></" + raiz + ">",
            true);
        return r;
    }
    QByteArray resposta;
    // Starts as StatusServico, so the NFeStatusServico4 branch needs no assignment of its own.
    Sefaz::Servico tipo = Sefaz::Servico::StatusServico;
    if (servico == QLatin1String("NFeAutorizacao4")) {
        tipo = Sefaz::Servico::Autorizacao;
        resposta = Autorizacao(mensagem, cnpjCliente, falha, r);
    } else if (servico == QLatin1String("NFeRetAutorizacao4")) {
        tipo = Sefaz::Servico::RetAutorizacao;
        resposta = RetAutorizacao(mensagem);
    } else if (servico == QLatin1String("NFeConsultaProtocolo4")) {
        tipo = Sefaz::Servico::ConsultaProtocolo;
        resposta = ConsultaProtocolo(mensagem);
    } else if (servico == QLatin1String("NFeStatusServico4")) {
        resposta = StatusServico(mensagem, falha);
    } else if (servico == QLatin1String("NFeRecepcaoEvento4")) {
        tipo = Sefaz::Servico::RecepcaoEvento;
        resposta = Evento(mensagem, cnpjCliente);
    } else if (servico == QLatin1String("NFeInutilizacao4")) {
        tipo = Sefaz::Servico::Inutilizacao;
        resposta = Inutilizacao(mensagem, cnpjCliente);
    } else {
        r.status = 404;
        r.corpo = SoapFault(QStringLiteral("Serviço desconhecido"));
        return r;
    }
    // "sem-resultado" still runs the handler, so any state it stores is kept, but the reply is an
    // envelope with an empty Body.
    if (falha.nome == QLatin1String("sem-resultado"))
        r.corpo = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
                  "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body/></soap12:Envelope>";
    else
        r.corpo = Sefaz::Envelope(tipo, resposta, true);
    return r;
}

// Builds one protNFe. An empty dhRecbto means now, and an empty nProt or digVal leaves that
// element out, as rejections do. Elements are written in the order chNFe, dhRecbto, nProt, digVal,
// cStat, xMotivo.
QByteArray SimuladorSefaz::ProtNFe(const QString& chave, int cStat, const QString& xMotivo,
                                   const QString& nProt, const QString& digVal, const QString& dhRecbto) {
    QByteArray p = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>" + QByteArray(VerAplic) +
                   "</verAplic><chNFe>" + chave.toUtf8() + "</chNFe><dhRecbto>" +
                   (dhRecbto.isEmpty() ? Agora() : dhRecbto).toUtf8() + "</dhRecbto>";
    if (!nProt.isEmpty())
        p += "<nProt>" + nProt.toUtf8() + "</nProt>";
    if (!digVal.isEmpty())
        p += "<digVal>" + digVal.toUtf8() + "</digVal>";
    p += "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + Escapa(xMotivo).toUtf8() +
         "</xMotivo></infProt></protNFe>";
    return p;
}

QByteArray SimuladorSefaz::Autorizacao(const QByteArray& msg, const QString& cnpjCliente, const Falha& falha,
                                       Resultado& r) {
    // Start of every retEnviNFe answer; both the lot helper and the asynchronous receipt answer
    // build on it.
    const QByteArray cabeca = "<retEnviNFe xmlns=\"" + QByteArray(Ns) +
                              "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>" + VerAplic + "</verAplic>";
    // Builds a whole retEnviNFe with a lot-level status and an optional tail such as a protNFe;
    // cUF is copied from the first cUF in the request.
    const auto lote = [&](int cStat, const QString& xMotivo, const QByteArray& resto = {}) {
        return cabeca + "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
               Escapa(xMotivo).toUtf8() + "</xMotivo><cUF>" + Campo(msg, QStringLiteral("cUF")).toUtf8() +
               "</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto>" + resto + "</retEnviNFe>";
    };
    // The checks run in this order and the first failure answers: schema 225 and synchronous mode
    // 452 at lot level, then per note CNPJ base 213, signature 297, key check digit 253, key
    // composition 502, duplicate key 204 and same number with a different key 539.
    const QStringList erros = EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("enviNFe_v4.00.xsd"));
    if (!erros.isEmpty())
        return lote(225,
                    QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe (%1)").arg(erros.first()));
    if (Campo(msg, QStringLiteral("indSinc")) != QLatin1String("1"))
        return lote(452, QStringLiteral("Rejeição: Solicitada resposta síncrona para Lote de NF-e"));
    // Only the first NFe in the lot is handled; its Id with the first three characters removed is
    // taken as the access key.
    const QByteArray nfe = Sefaz::Elemento(msg, "NFe");
    const QString id = Atributo(nfe, QStringLiteral("Id"));
    const QString chave = id.mid(3);
    // Answers with lot status 104 carrying a single protNFe for this key, with no protocol number
    // or digest.
    const auto nota = [&](int cStat, const QString& xMotivo) {
        return lote(104, QStringLiteral("Lote processado"), ProtNFe(chave, cStat, xMotivo));
    };
    const QString cnpj = Campo(nfe, QStringLiteral("CNPJ"));
    // Compares the CNPJ base (first 8 characters) of the client certificate with the first CNPJ in
    // the NFe.
    if (cnpjCliente.left(8) != cnpj.left(8))
        return nota(213, QStringLiteral(
                             "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"));
    const AssinaturaNFe::Verificacao assinatura = AssinaturaNFe::Verifica(nfe, id);
    if (!assinatura.Valida)
        return nota(297, QStringLiteral("Rejeição: Assinatura difere do calculado"));
    if (!ChaveNFe::Valida(chave))
        return nota(253, QStringLiteral("Rejeição: Digito Verificador da chave de acesso composta inválida"));
    // Rebuilds the key from the note's own fields: cUF, characters 2-3 and 5-6 of dhEmi (the
    // two-digit year and month in the "YYYY-MM-…" form), CNPJ, mod, serie padded to 3, nNF padded
    // to 9, tpEmis, cNF and cDV. Any difference from the Id key gives 502.
    const QString dhEmi = Campo(nfe, QStringLiteral("dhEmi"));
    const QString montada =
        Campo(nfe, QStringLiteral("cUF")) + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + cnpj +
        Campo(nfe, QStringLiteral("mod")) + Campo(nfe, QStringLiteral("serie")).rightJustified(3, u'0') +
        Campo(nfe, QStringLiteral("nNF")).rightJustified(9, u'0') + Campo(nfe, QStringLiteral("tpEmis")) +
        Campo(nfe, QStringLiteral("cNF")) + Campo(nfe, QStringLiteral("cDV"));
    if (montada != chave)
        return nota(502, QStringLiteral("Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à "
                                        "concatenação dos campos correspondentes"));
    // Number key in the same "CNPJ|serie|nNF" form, without leading zeros, as the map built in the
    // constructor.
    const QString numero = cnpj + u'|' + QString::number(Campo(nfe, QStringLiteral("serie")).toInt()) + u'|' +
                           QString::number(Campo(nfe, QStringLiteral("nNF")).toInt());
    // The same note sent again is answered with 204 and the protocol number and time read back
    // from its stored procNfe.
    if (m_numeros.value(numero) == chave) {
        const LeituraNFe::Processado proc = LeituraNFe::LeNfeProc(
            LeArquivo(QStringLiteral("notas/") + chave + QStringLiteral("-procNfe.xml")));
        return nota(204, QStringLiteral("Rejeição: Duplicidade de NF-e [nProt:%1][dhAut:%2]")
                             .arg(proc.Protocolo.nProt, proc.Protocolo.dhRecbto));
    }
    // The number is already used by a note with a different key.
    if (m_numeros.contains(numero))
        return nota(
            539, QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:%1]")
                     .arg(m_numeros.value(numero)));
    // Scripted rejection: the first argument is cStat and the remaining words are the xMotivo.
    if (falha.nome == QLatin1String("rejeita"))
        return nota(falha.argumentos.value(0).toInt(), falha.argumentos.mid(1).join(u' '));
    // Nothing is stored and the lot answer carries no protNFe.
    if (falha.nome == QLatin1String("sem-protocolo"))
        return lote(104, QStringLiteral("Lote processado"));
    // Answers with an authorisation for a key whose character 30 (inside nNF, at 25..33) is
    // switched between '9' and '8' (any other value becomes '9'). This uses up a protocol number
    // but stores nothing, so the real key stays unknown.
    if (falha.nome == QLatin1String("outra-chave")) {
        QString outra = chave;
        outra[30] = outra[30] == u'9' ? u'8' : u'9';
        return lote(
            104, QStringLiteral("Lote processado"),
            ProtNFe(outra, 100, QStringLiteral("Autorizado o uso da NF-e"), NovoProtocolo(chave.left(2))));
    }

    // Authorised: the note and its protocol are stored before anything is answered.
    const QString nProt = NovoProtocolo(chave.left(2));
    const QByteArray prot = ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), nProt,
                                    AssinaturaNFe::DigestValue(nfe));
    // The procNfe file joins the NFe with the protNFe. The protocol is first wrapped in a root
    // that declares the portal namespace and then taken back out with Sefaz::Elemento.
    Grava(QStringLiteral("notas/") + chave + QStringLiteral("-procNfe.xml"),
          "<nfeProc xmlns=\"" + QByteArray(Ns) + "\" versao=\"4.00\">" + nfe +
              Sefaz::Elemento("<r xmlns=\"" + QByteArray(Ns) + "\">" + prot + "</r>", "protNFe") +
              "</nfeProc>");
    // From here on the note is stored and its number is taken, so a resend gets 204 even if the
    // answer below is lost or withheld.
    m_numeros.insert(numero, chave);
    // The note is stored and the normal answer is still built; only the result flag is set.
    if (falha.nome == QLatin1String("autoriza-e-derruba"))
        r.derruba = true;
    if (falha.nome == QLatin1String("lote-em-processamento"))
        return lote(105, QStringLiteral("Lote em processamento"));
    // Issues a receipt and stores the key in recibos/ under it for RetAutorizacao. The receipt is
    // the protocol with its third character set to '0', so it is unique like the counter:
    // "135yy0000000042" becomes "130yy0000000042".
    if (falha.nome == QLatin1String("assincrono")) {
        const QString nRec = nProt.left(2) + QStringLiteral("0") + nProt.mid(3);
        Grava(QStringLiteral("recibos/") + nRec, chave.toUtf8());
        return cabeca + "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>" +
               chave.left(2).toUtf8() + "</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto><infRec><nRec>" +
               nRec.toUtf8() + "</nRec><tMed>1</tMed></infRec></retEnviNFe>";
    }
    return lote(104, QStringLiteral("Lote processado"), prot);
}

// Answers a receipt query by reading the key stored under recibos/ and returning the protNFe from
// that note's stored procNfe.
QByteArray SimuladorSefaz::RetAutorizacao(const QByteArray& msg) {
    const QString nRec = Campo(msg, QStringLiteral("nRec"));
    const QByteArray cabeca = "<retConsReciNFe xmlns=\"" + QByteArray(Ns) +
                              "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>" + VerAplic +
                              "</verAplic><nRec>" + Escapa(nRec).toUtf8() + "</nRec>";
    // QFileInfo::fileName keeps only the last path component of nRec, so the lookup stays inside
    // recibos/.
    const QString chave =
        QString::fromUtf8(LeArquivo(QStringLiteral("recibos/") + QFileInfo(nRec).fileName()));
    // A schema failure and an unknown receipt both answer 106 with cUF 35.
    if (!EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("consReciNFe_v4.00.xsd")).isEmpty() ||
        chave.isEmpty())
        return cabeca + "<cStat>106</cStat><xMotivo>Lote não localizado</xMotivo><cUF>35</cUF><dhRecbto>" +
               Agora().toUtf8() + "</dhRecbto></retConsReciNFe>";
    const QByteArray prot = Sefaz::Elemento(
        LeArquivo(QStringLiteral("notas/") + chave + QStringLiteral("-procNfe.xml")), "protNFe");
    return cabeca + "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>" + chave.left(2).toUtf8() +
           "</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto>" + prot + "</retConsReciNFe>";
}

// Answers the status of a key from the stored files: 215 on schema failure, 236 on a bad check
// digit, 217 when no procNfe is stored, 101 with the protocol and the stored event when a
// cancellation event exists, otherwise 100 with the protocol.
QByteArray SimuladorSefaz::ConsultaProtocolo(const QByteArray& msg) {
    const QString chave = Campo(msg, QStringLiteral("chNFe"));
    const auto resposta = [&](int cStat, const QString& xMotivo, const QByteArray& resto = {}) {
        return "<retConsSitNFe xmlns=\"" + QByteArray(Ns) + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>" +
               VerAplic + "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
               Escapa(xMotivo).toUtf8() + "</xMotivo><cUF>" + Escapa(chave.left(2)).toUtf8() +
               "</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto><chNFe>" + Escapa(chave).toUtf8() +
               "</chNFe>" + resto + "</retConsSitNFe>";
    };
    if (!EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("consSitNFe_v4.00.xsd")).isEmpty())
        return resposta(215, QStringLiteral("Rejeição: Falha no schema XML"));
    if (!ChaveNFe::Valida(chave))
        return resposta(236, QStringLiteral("Rejeição: Chave de Acesso com dígito verificador inválido"));
    const QByteArray proc = LeArquivo(QStringLiteral("notas/") + chave + QStringLiteral("-procNfe.xml"));
    if (proc.isEmpty())
        return resposta(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    const QByteArray evento =
        LeArquivo(QStringLiteral("eventos/") + chave + QStringLiteral("-procEventoNFe.xml"));
    const QByteArray prot = Sefaz::Elemento(proc, "protNFe");
    if (!evento.isEmpty())
        return resposta(101, QStringLiteral("Cancelamento de NF-e homologado"), prot + evento);
    return resposta(100, QStringLiteral("Autorizado o uso da NF-e"), prot);
}

// Answers 107 by default; a schema failure gives 215 even when a "status" failure was scripted.
// For "status", the first argument is the cStat, and 108 gets the short-pause text while any other
// value gets the no-forecast text.
QByteArray SimuladorSefaz::StatusServico(const QByteArray& msg, const Falha& falha) {
    int cStat = 107;
    QString xMotivo = QStringLiteral("Serviço em Operação");
    if (!EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("consStatServ_v4.00.xsd")).isEmpty()) {
        cStat = 215;
        xMotivo = QStringLiteral("Rejeição: Falha no schema XML");
    } else if (falha.nome == QLatin1String("status")) {
        cStat = falha.argumentos.value(0).toInt();
        xMotivo = cStat == 108 ? QStringLiteral("Serviço Paralisado Momentaneamente (curto prazo)")
                               : QStringLiteral("Serviço Paralisado sem Previsão");
    }
    return "<retConsStatServ xmlns=\"" + QByteArray(Ns) + "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>" +
           VerAplic + "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
           Escapa(xMotivo).toUtf8() + "</xMotivo><cUF>" + Escapa(Campo(msg, QStringLiteral("cUF"))).toUtf8() +
           "</cUF><dhRecbto>" + Agora().toUtf8() + "</dhRecbto><tMed>1</tMed></retConsStatServ>";
}

QByteArray SimuladorSefaz::Evento(const QByteArray& msg, const QString& cnpjCliente) {
    const QString chave = Campo(msg, QStringLiteral("chNFe"));
    const QString tpEvento = Campo(msg, QStringLiteral("tpEvento"));
    // Builds retEnvEvento with a lot status. A cStat of 0 leaves out retEvento, which the schema
    // failure uses; an empty nProt leaves out the event protocol.
    const auto resposta = [&](int cLote, const QString& xLote, int cStat, const QString& xMotivo,
                              const QString& nProt = {}) {
        QByteArray r = "<retEnvEvento xmlns=\"" + QByteArray(Ns) + "\" versao=\"1.00\"><idLote>" +
                       Escapa(Campo(msg, QStringLiteral("idLote"))).toUtf8() +
                       "</idLote><tpAmb>2</tpAmb><verAplic>" + VerAplic + "</verAplic><cOrgao>" +
                       Escapa(chave.left(2)).toUtf8() + "</cOrgao><cStat>" + QByteArray::number(cLote) +
                       "</cStat><xMotivo>" + Escapa(xLote).toUtf8() + "</xMotivo>";
        if (cStat)
            r += "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>" + QByteArray(VerAplic) +
                 "</verAplic><cOrgao>" + Escapa(chave.left(2)).toUtf8() + "</cOrgao><cStat>" +
                 QByteArray::number(cStat) + "</cStat><xMotivo>" + Escapa(xMotivo).toUtf8() +
                 "</xMotivo><chNFe>" + Escapa(chave).toUtf8() + "</chNFe><tpEvento>" +
                 Escapa(tpEvento).toUtf8() +
                 "</tpEvento><xEvento>Cancelamento "
                 "registrado</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" +
                 Agora().toUtf8() + "</dhRegEvento>" +
                 (nProt.isEmpty() ? QByteArray() : "<nProt>" + nProt.toUtf8() + "</nProt>") +
                 "</infEvento></retEvento>";
        return r + "</retEnvEvento>";
    };
    // The checks run in this order and the first failure answers: schema, signature, CNPJ base of
    // the author, stored note 217, existing event 573, protocol match 222 and cancellation
    // deadline 501.
    const QStringList erros =
        EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("envEventoCancNFe_v1.00.xsd"));
    if (!erros.isEmpty())
        return resposta(215, QStringLiteral("Rejeição: Falha no schema XML (%1)").arg(erros.first()), 0, {});
    const QByteArray evento = Sefaz::Elemento(msg, "evento");
    const QString id = Atributo(evento, QStringLiteral("Id"));
    if (!AssinaturaNFe::Verifica(evento, id).Valida)
        return resposta(128, QStringLiteral("Lote de Evento Processado"), 297,
                        QStringLiteral("Rejeição: Assinatura difere do calculado"));
    if (cnpjCliente.left(8) != Campo(evento, QStringLiteral("CNPJ")).left(8))
        return resposta(
            128, QStringLiteral("Lote de Evento Processado"), 213,
            QStringLiteral("Rejeição: CNPJ-Base do Autor difere do CNPJ-Base do Certificado Digital"));
    const QByteArray proc = LeArquivo(QStringLiteral("notas/") + chave + QStringLiteral("-procNfe.xml"));
    if (proc.isEmpty())
        return resposta(128, QStringLiteral("Lote de Evento Processado"), 217,
                        QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"));
    const LeituraNFe::Processado nota = LeituraNFe::LeNfeProc(proc);
    // Only one event per key is kept, so any stored event file makes the new event a duplicate.
    if (!LeArquivo(QStringLiteral("eventos/") + chave + QStringLiteral("-procEventoNFe.xml")).isEmpty())
        return resposta(128, QStringLiteral("Lote de Evento Processado"), 573,
                        QStringLiteral("Rejeição: Duplicidade de Evento"));
    // The nProt given in the event must equal the one stored in the note's protocol.
    if (Campo(evento, QStringLiteral("nProt")) != nota.Protocolo.nProt)
        return resposta(128, QStringLiteral("Lote de Evento Processado"), 222,
                        QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado"));
    // The deadline is checked only when the stored dhRecbto parses as ISO date-time. Example:
    // m_prazoMin 30 allows 1800 seconds between authorisation and now.
    const QDateTime autorizada = QDateTime::fromString(nota.Protocolo.dhRecbto, Qt::ISODate);
    if (autorizada.isValid() && autorizada.secsTo(QDateTime::currentDateTime()) > qint64(m_prazoMin) * 60)
        return resposta(128, QStringLiteral("Lote de Evento Processado"), 501,
                        QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto na Legislação"));
    // On acceptance the event is stored with the retEvento taken from the answer being returned,
    // so the file and the reply carry the same protocol and time.
    const QString nProt = NovoProtocolo(chave.left(2));
    const QByteArray r = resposta(128, QStringLiteral("Lote de Evento Processado"), 135,
                                  QStringLiteral("Evento registrado e vinculado a NF-e"), nProt);
    Grava(QStringLiteral("eventos/") + chave + QStringLiteral("-procEventoNFe.xml"),
          "<procEventoNFe xmlns=\"" + QByteArray(Ns) + "\" versao=\"1.00\">" + evento +
              Sefaz::Elemento(r, "retEvento") + "</procEventoNFe>");
    return r;
}

QByteArray SimuladorSefaz::Inutilizacao(const QByteArray& msg, const QString& cnpjCliente) {
    const QString id = Atributo(msg, QStringLiteral("Id"));
    // Builds retInutNFe; only an accepted void (102) echoes ano, CNPJ, serie and the range, and
    // mod is always written as 65.
    const auto resposta = [&](int cStat, const QString& xMotivo, const QString& nProt = {}) {
        QByteArray r = "<retInutNFe xmlns=\"" + QByteArray(Ns) +
                       "\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>" + VerAplic +
                       "</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
                       Escapa(xMotivo).toUtf8() + "</xMotivo><cUF>" +
                       Escapa(Campo(msg, QStringLiteral("cUF"))).toUtf8() + "</cUF>";
        if (cStat == 102)
            r += "<ano>" + Campo(msg, QStringLiteral("ano")).toUtf8() + "</ano><CNPJ>" +
                 Campo(msg, QStringLiteral("CNPJ")).toUtf8() + "</CNPJ><mod>65</mod><serie>" +
                 Campo(msg, QStringLiteral("serie")).toUtf8() + "</serie><nNFIni>" +
                 Campo(msg, QStringLiteral("nNFIni")).toUtf8() + "</nNFIni><nNFFin>" +
                 Campo(msg, QStringLiteral("nNFFin")).toUtf8() + "</nNFFin>";
        r += "<dhRecbto>" + Agora().toUtf8() + "</dhRecbto>";
        if (!nProt.isEmpty())
            r += "<nProt>" + nProt.toUtf8() + "</nProt>";
        return r + "</infInut></retInutNFe>";
    };
    const QStringList erros = EsquemaNFe::Valida(msg, m_esquemas + QStringLiteral("inutNFe_v4.00.xsd"));
    if (!erros.isEmpty())
        return resposta(215, QStringLiteral("Rejeição: Falha no schema XML (%1)").arg(erros.first()));
    if (!AssinaturaNFe::Verifica(msg, id).Valida)
        return resposta(297, QStringLiteral("Rejeição: Assinatura difere do calculado"));
    const QString cnpj = Campo(msg, QStringLiteral("CNPJ"));
    if (cnpjCliente.left(8) != cnpj.left(8))
        return resposta(
            213,
            QStringLiteral("Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"));
    const int serie = Campo(msg, QStringLiteral("serie")).toInt();
    const int inicial = Campo(msg, QStringLiteral("nNFIni")).toInt();
    const int final = Campo(msg, QStringLiteral("nNFFin")).toInt();
    // Rejects a range that overlaps a stored void for the same CNPJ and serie. Two ranges overlap
    // when the stored start is <= the new end and the stored end is >= the new start. Example:
    // stored 10..20 against new 15..30 gives 563.
    for (const QString& nome :
         QDir(m_pasta + QStringLiteral("inutilizadas")).entryList({QStringLiteral("*.xml")})) {
        // ID + cUF(2) ano(2) CNPJ(14) mod(2) serie(3) nNFIni(9) nNFFin(9)
        const QString outro = nome.left(43);
        if (outro.mid(6, 14) == cnpj && outro.mid(22, 3).toInt() == serie &&
            outro.mid(25, 9).toInt() <= final && outro.mid(34, 9).toInt() >= inicial)
            return resposta(
                563, QStringLiteral(
                         "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização"));
    }
    // Tests each number in the range against the authorised notes; the key uses the CNPJ exactly
    // as written in the request.
    for (int n = inicial; n <= final; ++n)
        if (m_numeros.contains(cnpj + u'|' + QString::number(serie) + u'|' + QString::number(n)))
            return resposta(241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"));
    // The protocol uses the cUF from the request. The stored file is named after the request Id
    // and joins the signed inutNFe with the retInutNFe from the answer.
    const QString nProt = NovoProtocolo(Campo(msg, QStringLiteral("cUF")));
    const QByteArray r = resposta(102, QStringLiteral("Inutilização de número homologado"), nProt);
    Grava(QStringLiteral("inutilizadas/") + id + QStringLiteral("-procInutNFe.xml"),
          "<procInutNFe xmlns=\"" + QByteArray(Ns) + "\" versao=\"4.00\">" + Sefaz::Elemento(msg, "inutNFe") +
              Sefaz::Elemento(r, "retInutNFe") + "</procInutNFe>");
    return r;
}
