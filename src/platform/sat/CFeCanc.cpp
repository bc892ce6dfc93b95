/*
 * Builds the cancellation request for an issued sale, writes it as data-entry XML, reads back the
 * authorised cancellation and derives its key and QR code contents. DoCFe, or filling the public
 * fields directly, prepares GerarXML. LerXML replaces the same fields with the returned document,
 * and Chave and DadosQRCode read from them. DoCFe and LerXML both start with Clear, so nothing
 * from an earlier cancellation survives.
 */
#include "platform/sat/CFeCanc.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"
#include "platform/sat/LeituraCFe.h"
#include "platform/sat/XmlSAT.h"

// Assigning a default-constructed object resets every field, including the nested structs and
// XMLOriginal.
void CFeCanc::Clear() {
    *this = CFeCanc();
}

void CFeCanc::DoCFe(const CFe& cfe) {
    Clear();
    infCFe.chCanc = cfe.infCFe.Id;
    ide.CNPJ = cfe.ide.CNPJ;
    ide.signAC = cfe.ide.signAC;
    ide.numeroCaixa = cfe.ide.numeroCaixa;
    dest = cfe.dest;
    vCFe = cfe.total.vCFe;
}

QByteArray CFeCanc::GerarXML() const {
    // ChaveValida alone accepts a key with or without the prefix, so the startsWith test
    // additionally demands the "CFe" form the data entry carries.
    if (!FormatoSAT::ChaveValida(infCFe.chCanc) || !infCFe.chCanc.startsWith(QLatin1String("CFe")))
        throw ErroSAT(QStringLiteral("Chave do CF-e a cancelar inválida: \"%1\"").arg(infCFe.chCanc));
    XmlSAT::Escritor x;
    x.w().writeStartElement(QStringLiteral("CFeCanc"));
    x.w().writeStartElement(QStringLiteral("infCFe"));
    x.w().writeAttribute(QStringLiteral("chCanc"), infCFe.chCanc);
    x.w().writeStartElement(QStringLiteral("ide"));
    x.Texto(QStringLiteral("CNPJ"), FormatoSAT::SoDigitos(ide.CNPJ));
    x.Texto(QStringLiteral("signAC"), ide.signAC, 344);
    // The checkout number is zero-padded to three digits, e.g. 7 becomes "007".
    x.Texto(QStringLiteral("numeroCaixa"), QString::number(ide.numeroCaixa).rightJustified(3, u'0'));
    x.w().writeEndElement();
    // The cancellation's data entry carries only the key and ide; these four groups are written
    // empty.
    x.w().writeEmptyElement(QStringLiteral("emit"));
    x.w().writeEmptyElement(QStringLiteral("dest"));
    x.w().writeEmptyElement(QStringLiteral("total"));
    x.w().writeEmptyElement(QStringLiteral("infAdic"));
    x.w().writeEndElement();
    x.w().writeEndElement();
    return x.Resultado();
}

void CFeCanc::LerXML(const QByteArray& xml) {
    using XmlSAT::Filho;
    const XmlSAT::Documento doc = XmlSAT::Le(xml);
    const xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const xmlNode* inf = Filho(raiz, "infCFe");
    if (!XmlSAT::Nome(raiz, "CFeCanc") || !inf)
        throw ErroSAT(QStringLiteral("O conteúdo recebido não é um CF-e de cancelamento válido."));
    // Clear runs only after the root has been accepted, so a rejected document leaves the object
    // as it was.
    Clear();
    XMLOriginal = xml;
    infCFe.Id = XmlSAT::Atributo(inf, "Id");
    infCFe.chCanc = XmlSAT::Atributo(inf, "chCanc");
    infCFe.versao = XmlSAT::Atributo(inf, "versao");
    // These are the cancelled sale's date and time; the cancellation's own are read into ide
    // below.
    dEmi = FormatoSAT::LeData(XmlSAT::TextoFilho(inf, "dEmi"));
    hEmi = FormatoSAT::LeHora(XmlSAT::TextoFilho(inf, "hEmi"));
    LeIdeCFe(Filho(inf, "ide"), ide);
    LeEmitCFe(Filho(inf, "emit"), emitente);
    LeDestCFe(Filho(inf, "dest"), dest);
    vCFe = XmlSAT::DecimalFilho(Filho(inf, "total"), "vCFe");
    LeObsFiscoCFe(Filho(inf, "infAdic"), obsFisco);
    // Fisco observations are taken both from infAdic and directly under infCFe, into the same
    // list.
    LeObsFiscoCFe(inf, obsFisco);
}

QString CFeCanc::Chave() const {
    return infCFe.Id.startsWith(QLatin1String("CFe")) ? infCFe.Id.mid(3) : infCFe.Id;
}

QString CFeCanc::DadosQRCode() const {
    // The QR code uses the cancellation's date and time from ide and the amount with two decimals,
    // e.g. 10.5 gives "10.50"; the five fields are joined with '|'.
    return QStringList{Chave(), FormatoSAT::Data(ide.dEmi) + FormatoSAT::Hora(ide.hEmi),
                       FormatoSAT::Decimal(vCFe, 2), dest.CNPJCPF, ide.assinaturaQRCODE}
        .join(u'|');
}
