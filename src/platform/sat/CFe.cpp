/*
 * Builds the XML of a sale to be sent to the SAT from the fields of a CFe, and reads the XML of an
 * issued CF-e back into those fields. GerarXML opens CFe and infCFe and calls one helper per
 * section in the order the elements appear in the output; each helper opens its element on the
 * shared writer, writes the children and closes it, and a helper that throws stops the whole
 * generation. LerXML parses the document, checks the root before clearing anything, and then fills
 * each section from its element, keeping the bytes received in XMLOriginal.
 */
#include "platform/sat/CFe.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"
#include "platform/sat/LeituraCFe.h"
#include "platform/sat/XmlSAT.h"

#include <QFile>
#include <QSet>

using XmlSAT::DecimalFilho;
using XmlSAT::Filho;
using XmlSAT::InteiroFilho;
using XmlSAT::TextoFilho;

// Assigning a fresh object resets every field, including the items, the payments and XMLOriginal.
void CFe::Clear() {
    *this = CFe();
}

CFe::Det& CFe::AdicionaItem() {
    Det item;
    // Numbering follows the last item, not the count: after items 1, 2 and 3 the new one gets 4;
    // an empty list starts at 1.
    item.nItem = det.isEmpty() ? 1 : det.last().nItem + 1;
    det.append(item);
    // The reference points into det, so it should be used before the next item is added.
    return det.last();
}

QString CFe::Chave() const {
    // "CFe" followed by the key becomes just the key; an Id without the prefix is returned
    // unchanged.
    return infCFe.Id.startsWith(QLatin1String("CFe")) ? infCFe.Id.mid(3) : infCFe.Id;
}

// Five fields joined with "|": key, emission date followed at once by the time, total with two
// decimals, buyer document and QR signature; an empty buyer document leaves two bars side by side.
QString CFe::DadosQRCode() const {
    return QStringList{Chave(), FormatoSAT::Data(ide.dEmi) + FormatoSAT::Hora(ide.hEmi),
                       FormatoSAT::Decimal(total.vCFe, 2), dest.CNPJCPF, ide.assinaturaQRCODE}
        .join(u'|');
}

// ---------------------------------------------------------------------------- writing

namespace {

void EscreveIde(XmlSAT::Escritor& x, const CFe::Ide& ide) {
    x.w().writeStartElement(QStringLiteral("ide"));
    x.Texto(QStringLiteral("CNPJ"), FormatoSAT::SoDigitos(ide.CNPJ));
    // Only CNPJ, signAC and the till number are written; the other ide fields are read back from
    // the issued CF-e but never sent.
    x.Texto(QStringLiteral("signAC"), ide.signAC, 344);
    // Padded to three digits, so till 7 is written "007".
    x.Texto(QStringLiteral("numeroCaixa"), QString::number(ide.numeroCaixa).rightJustified(3, u'0'));
    x.w().writeEndElement();
}

void EscreveEmit(XmlSAT::Escritor& x, const CFe::Emit& e) {
    x.w().writeStartElement(QStringLiteral("emit"));
    x.Texto(QStringLiteral("CNPJ"), FormatoSAT::SoDigitos(e.CNPJ));
    x.Texto(QStringLiteral("IE"), FormatoSAT::SoDigitos(e.IE));
    x.Opcional(QStringLiteral("IM"), e.IM, 15);
    // Written only when a positive value is set; zero leaves the element out.
    if (e.cRegTribISSQN > 0)
        x.Texto(QStringLiteral("cRegTribISSQN"), QString::number(e.cRegTribISSQN));
    x.Texto(QStringLiteral("indRatISSQN"), e.indRatISSQN ? QStringLiteral("S") : QStringLiteral("N"));
    x.w().writeEndElement();
}

void EscreveDest(XmlSAT::Escritor& x, const CFe::Dest& dest) {
    const QString documento = FormatoSAT::SoDigitos(dest.CNPJCPF);
    // Only digits count: 11 digits is a CPF, 14 a CNPJ, none means no buyer; any other length
    // throws before the dest element is opened.
    if (!documento.isEmpty() && documento.size() != 11 && documento.size() != 14)
        throw ErroSAT(QStringLiteral("CPF/CNPJ do destinatário inválido: %1").arg(dest.CNPJCPF));
    x.w().writeStartElement(QStringLiteral("dest"));
    if (!documento.isEmpty())
        x.Texto(documento.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"), documento);
    // The name is written only when, cleaned and cut to 60, it keeps at least two characters; dest
    // itself is always written, even when empty.
    if (XmlSAT::Limpa(dest.xNome, 60).size() >= 2)
        x.Texto(QStringLiteral("xNome"), dest.xNome, 60);
    x.w().writeEndElement();
}

// The delivery address goes only when its required parts are known; a missing
// house number is written "S/N".
void EscreveEntrega(XmlSAT::Escritor& x, const CFe::Endereco& e) {
    if (XmlSAT::Limpa(e.xLgr).size() < 2 || XmlSAT::Limpa(e.xBairro).isEmpty() ||
        XmlSAT::Limpa(e.xMun).size() < 2 || XmlSAT::Limpa(e.UF).size() != 2)
        return;
    x.w().writeStartElement(QStringLiteral("entrega"));
    x.Texto(QStringLiteral("xLgr"), e.xLgr, 60);
    x.Texto(QStringLiteral("nro"), XmlSAT::Limpa(e.nro).isEmpty() ? QStringLiteral("S/N") : e.nro, 60);
    x.Opcional(QStringLiteral("xCpl"), e.xCpl, 60);
    x.Texto(QStringLiteral("xBairro"), e.xBairro, 60);
    x.Texto(QStringLiteral("xMun"), e.xMun, 60);
    // Trimmed and upper-cased, so " sp" becomes "SP"; the two-letter check above used the cleaned
    // value.
    x.Texto(QStringLiteral("UF"), e.UF.trimmed().toUpper());
    x.w().writeEndElement();
}

void EscreveProd(XmlSAT::Escritor& x, const CFe::Prod& p) {
    x.w().writeStartElement(QStringLiteral("prod"));
    x.Texto(QStringLiteral("cProd"), p.cProd, 60);
    x.Opcional(QStringLiteral("cEAN"), p.cEAN, 14);
    x.Texto(QStringLiteral("xProd"), p.xProd, 120);
    x.Opcional(QStringLiteral("NCM"), FormatoSAT::SoDigitos(p.NCM), 8);
    x.Texto(QStringLiteral("CFOP"), FormatoSAT::SoDigitos(p.CFOP));
    x.Texto(QStringLiteral("uCom"), p.uCom, 6);
    x.Decimal(QStringLiteral("qCom"), p.qCom, 4);
    // Fuel prices keep three decimals, others two; LeProd sets EhCombustivel from the decimals it
    // read, so a CF-e read and written again keeps its precision.
    x.Decimal(QStringLiteral("vUnCom"), p.vUnCom, p.EhCombustivel ? 3 : 2);
    x.Texto(QStringLiteral("indRegra"), p.indRegra);
    // Discount and other charges appear only when positive.
    if (p.vDesc > 0)
        x.Decimal(QStringLiteral("vDesc"), p.vDesc, 2);
    if (p.vOutro > 0)
        x.Decimal(QStringLiteral("vOutro"), p.vOutro, 2);
    for (const CFe::ObsFiscoDet& obs : p.obsFiscoDet) {
        x.w().writeStartElement(QStringLiteral("obsFiscoDet"));
        // The field name goes as an attribute, cleaned and cut to 20 characters.
        x.w().writeAttribute(QStringLiteral("xCampoDet"), XmlSAT::Limpa(obs.xCampoDet, 20));
        x.Texto(QStringLiteral("xTextoDet"), obs.xTextoDet, 60);
        x.w().writeEndElement();
    }
    x.w().writeEndElement();
}

void EscreveICMS(XmlSAT::Escritor& x, const CFe::ICMS& icms, bool simplesNacional) {
    static const QSet<QString> cstTributado{QStringLiteral("00"), QStringLiteral("20"), QStringLiteral("90")};
    const bool sn900 = simplesNacional && icms.CSOSN == QLatin1String("900");
    // Under Simples Nacional only CSOSN 900 selects ICMSSN900 and every other CSOSN ICMSSN102;
    // otherwise CST 00, 20 or 90 selects ICMS00 and any other CST ICMS40. For example, CST "60"
    // gives ICMS40 with Orig and CST only.
    QString grupo = simplesNacional ? (sn900 ? QStringLiteral("ICMSSN900") : QStringLiteral("ICMSSN102"))
                                    : (cstTributado.contains(icms.CST) ? QStringLiteral("ICMS00")
                                                                       : QStringLiteral("ICMS40"));
    x.w().writeStartElement(QStringLiteral("ICMS"));
    x.w().writeStartElement(grupo);
    x.Texto(QStringLiteral("Orig"), QString::number(icms.Orig));
    if (simplesNacional)
        x.Texto(QStringLiteral("CSOSN"), icms.CSOSN);
    else
        x.Texto(QStringLiteral("CST"), icms.CST);
    // The rate is written only in the two groups that carry one: ICMS00 and ICMSSN900.
    if (grupo == QLatin1String("ICMS00") || sn900)
        x.Decimal(QStringLiteral("pICMS"), icms.pICMS, 2);
    x.w().writeEndElement();
    x.w().writeEndElement();
}

void EscreveISSQN(XmlSAT::Escritor& x, const CFe::ISSQN& iss) {
    x.w().writeStartElement(QStringLiteral("ISSQN"));
    x.Decimal(QStringLiteral("vDeducISSQN"), iss.vDeducISSQN, 2);
    x.Decimal(QStringLiteral("vAliq"), iss.vAliq, 2, 3);
    x.Opcional(QStringLiteral("cMunFG"), iss.cMunFG);
    x.Opcional(QStringLiteral("cListServ"), iss.cListServ);
    x.Opcional(QStringLiteral("cServTribMun"), iss.cServTribMun);
    // Padded to two digits, so "1" is written "01".
    x.Texto(QStringLiteral("cNatOp"), iss.cNatOp.rightJustified(2, u'0'));
    x.Texto(QStringLiteral("indIncFisc"), QString::number(iss.indIncFisc));
    x.w().writeEndElement();
}

// Base and rate, or quantity and value per unit: the pair that is filled.
void EscreveBase(XmlSAT::Escritor& x, double vBC, double aliquota, const QString& nomeAliquota,
                 double qBCProd, double vAliqProd) {
    // A positive quantity wins; the base and rate are then not written, even when set.
    if (qBCProd > 0) {
        x.Decimal(QStringLiteral("qBCProd"), qBCProd, 4);
        x.Decimal(QStringLiteral("vAliqProd"), vAliqProd, 4);
    } else {
        x.Decimal(QStringLiteral("vBC"), vBC, 2);
        x.Decimal(nomeAliquota, aliquota, 4);
    }
}

// PIS or COFINS (prefixo "PIS" / "COFINS"): the group follows the CST.
void EscreveContribuicao(XmlSAT::Escritor& x, const QString& prefixo, const QString& cst, double vBC,
                         double aliquota, double qBCProd, double vAliqProd, int nItem) {
    // CST to group: 01, 02 and 05 to Aliq; 03 to Qtde; 04 and 06 to 09 to NT; 49 to SN; 99 to
    // Outr; anything else throws.
    static const QSet<QString> aliq{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")};
    static const QSet<QString> nt{QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                                  QStringLiteral("08"), QStringLiteral("09")};
    // Gives "pPIS" or "pCOFINS", the rate element name used in Aliq and Outr.
    const QString nomeAliquota = QLatin1Char('p') + prefixo;
    x.w().writeStartElement(prefixo);
    if (aliq.contains(cst)) {
        x.w().writeStartElement(prefixo + QLatin1String("Aliq"));
        x.Texto(QStringLiteral("CST"), cst);
        x.Decimal(QStringLiteral("vBC"), vBC, 2);
        x.Decimal(nomeAliquota, aliquota, 4);
    } else if (cst == QLatin1String("03")) {
        // Example: COFINS with CST "03" opens COFINSQtde and writes the quantity and value per
        // unit, never vBC.
        x.w().writeStartElement(prefixo + QLatin1String("Qtde"));
        x.Texto(QStringLiteral("CST"), cst);
        x.Decimal(QStringLiteral("qBCProd"), qBCProd, 4);
        x.Decimal(QStringLiteral("vAliqProd"), vAliqProd, 4);
    } else if (nt.contains(cst)) {
        x.w().writeStartElement(prefixo + QLatin1String("NT"));
        x.Texto(QStringLiteral("CST"), cst);
    } else if (cst == QLatin1String("49")) {
        x.w().writeStartElement(prefixo + QLatin1String("SN"));
        x.Texto(QStringLiteral("CST"), cst);
    } else if (cst == QLatin1String("99")) {
        x.w().writeStartElement(prefixo + QLatin1String("Outr"));
        x.Texto(QStringLiteral("CST"), cst);
        EscreveBase(x, vBC, aliquota, nomeAliquota, qBCProd, vAliqProd);
    } else {
        // Thrown with the prefix element already open; GerarXML then throws as well, so that
        // writer's output is never returned.
        throw ErroSAT(QStringLiteral("CST de %1 inválido para o CF-e no item %2: \"%3\"")
                          .arg(prefixo)
                          .arg(nItem)
                          .arg(cst));
    }
    x.w().writeEndElement();
    x.w().writeEndElement();
}

void EscreveContribuicaoST(XmlSAT::Escritor& x, const QString& grupo, const QString& nomeAliquota, double vBC,
                           double aliquota, double qBCProd, double vAliqProd) {
    // The ST group is left out when neither a base nor a quantity is positive.
    if (vBC <= 0 && qBCProd <= 0)
        return;
    x.w().writeStartElement(grupo);
    EscreveBase(x, vBC, aliquota, nomeAliquota, qBCProd, vAliqProd);
    x.w().writeEndElement();
}

void EscreveImposto(XmlSAT::Escritor& x, const CFe::Det& d, bool simplesNacional) {
    const CFe::Imposto& i = d.imposto;
    x.w().writeStartElement(QStringLiteral("imposto"));
    if (i.vItem12741 > 0)
        x.Decimal(QStringLiteral("vItem12741"), i.vItem12741, 2);
    // ISSQN replaces ICMS for the item; the two never appear together.
    if (i.TemISSQN())
        EscreveISSQN(x, i.issqn);
    else
        EscreveICMS(x, i.icms, simplesNacional);
    // The calls run in the element order of the output (PIS, PISST, COFINS, COFINSST), so moving
    // one moves its element.
    EscreveContribuicao(x, QStringLiteral("PIS"), i.pis.CST, i.pis.vBC, i.pis.pPIS, i.pis.qBCProd,
                        i.pis.vAliqProd, d.nItem);
    EscreveContribuicaoST(x, QStringLiteral("PISST"), QStringLiteral("pPIS"), i.pisST.vBC, i.pisST.pPIS,
                          i.pisST.qBCProd, i.pisST.vAliqProd);
    EscreveContribuicao(x, QStringLiteral("COFINS"), i.cofins.CST, i.cofins.vBC, i.cofins.pCOFINS,
                        i.cofins.qBCProd, i.cofins.vAliqProd, d.nItem);
    EscreveContribuicaoST(x, QStringLiteral("COFINSST"), QStringLiteral("pCOFINS"), i.cofinsST.vBC,
                          i.cofinsST.pCOFINS, i.cofinsST.qBCProd, i.cofinsST.vAliqProd);
    x.w().writeEndElement();
}

// The layout allows either a discount or a surcharge on the subtotal: both are
// netted into the one that remains, so the total stays right.
void EscreveTotal(XmlSAT::Escritor& x, const CFe::Total& t) {
    x.w().writeStartElement(QStringLiteral("total"));
    // Example: discount 5.00 and surcharge 2.00 give -3.00, written as vDescSubtot 3.00.
    const double liquido = t.vAcresSubtot - t.vDescSubtot;
    // Below half a cent, such as 2.00 against 2.004, no DescAcrEntr element is written.
    if (std::abs(liquido) >= 0.005) {
        x.w().writeStartElement(QStringLiteral("DescAcrEntr"));
        if (liquido < 0)
            x.Decimal(QStringLiteral("vDescSubtot"), -liquido, 2);
        else
            x.Decimal(QStringLiteral("vAcresSubtot"), liquido, 2);
        x.w().writeEndElement();
    }
    if (t.vCFeLei12741 > 0)
        x.Decimal(QStringLiteral("vCFeLei12741"), t.vCFeLei12741, 2);
    x.w().writeEndElement();
}

void EscrevePgto(XmlSAT::Escritor& x, const CFe::Pgto& pgto) {
    x.w().writeStartElement(QStringLiteral("pgto"));
    for (const CFe::MP& mp : pgto.MPs) {
        x.w().writeStartElement(QStringLiteral("MP"));
        // Payment code padded to two digits (3 becomes "03"), the card administrator code to
        // three, and only when positive.
        x.Texto(QStringLiteral("cMP"), QString::number(mp.cMP).rightJustified(2, u'0'));
        x.Decimal(QStringLiteral("vMP"), mp.vMP, 2);
        if (mp.cAdmC > 0)
            x.Texto(QStringLiteral("cAdmC"), QString::number(mp.cAdmC).rightJustified(3, u'0'));
        x.w().writeEndElement();
    }
    x.w().writeEndElement();
}

} // namespace

QByteArray CFe::GerarXML() const {
    XmlSAT::Escritor x;
    x.w().writeStartElement(QStringLiteral("CFe"));
    x.w().writeStartElement(QStringLiteral("infCFe"));
    // The data version is written with two decimals as an attribute of infCFe.
    x.w().writeAttribute(QStringLiteral("versaoDadosEnt"), FormatoSAT::Decimal(infCFe.versaoDadosEnt, 2));
    EscreveIde(x, ide);
    EscreveEmit(x, emitente);
    EscreveDest(x, dest);
    EscreveEntrega(x, entrega);
    // Only regime 1 uses the Simples Nacional ICMS groups, for every item.
    const bool simplesNacional = emitente.cRegTrib == 1;
    int nItem = 0;
    for (const Det& d : det) {
        x.w().writeStartElement(QStringLiteral("det"));
        // Items are numbered 1 to n by position; the nItem stored in each Det is not used here.
        x.w().writeAttribute(QStringLiteral("nItem"), QString::number(++nItem));
        EscreveProd(x, d.prod);
        EscreveImposto(x, d, simplesNacional);
        x.Opcional(QStringLiteral("infAdProd"), d.infAdProd, 500);
        x.w().writeEndElement();
    }
    EscreveTotal(x, total);
    EscrevePgto(x, pgto);
    // infAdic is written only when the cleaned complement has text.
    if (!XmlSAT::Limpa(infAdic.infCpl).isEmpty()) {
        x.w().writeStartElement(QStringLiteral("infAdic"));
        x.Texto(QStringLiteral("infCpl"), infAdic.infCpl, 5000);
        x.w().writeEndElement();
    }
    // The two closes end infCFe and then CFe.
    x.w().writeEndElement();
    x.w().writeEndElement();
    return x.Resultado();
}

// ---------------------------------------------------------------------------- reading

namespace {

CFe::Endereco LeEndereco(const xmlNode* no) {
    CFe::Endereco e;
    e.xLgr = TextoFilho(no, "xLgr");
    e.nro = TextoFilho(no, "nro");
    e.xCpl = TextoFilho(no, "xCpl");
    e.xBairro = TextoFilho(no, "xBairro");
    e.xMun = TextoFilho(no, "xMun");
    // CEP is read back although EscreveEntrega never writes it.
    e.CEP = TextoFilho(no, "CEP");
    e.UF = TextoFilho(no, "UF");
    return e;
}

} // namespace

void LeIdeCFe(const xmlNode* no, CFe::Ide& ide) {
    ide.cUF = InteiroFilho(no, "cUF");
    ide.cNF = InteiroFilho(no, "cNF");
    ide.mod = InteiroFilho(no, "mod");
    ide.nserieSAT = InteiroFilho(no, "nserieSAT");
    ide.nCFe = InteiroFilho(no, "nCFe");
    // Date and time come as separate texts and are converted one at a time.
    ide.dEmi = FormatoSAT::LeData(TextoFilho(no, "dEmi"));
    ide.hEmi = FormatoSAT::LeHora(TextoFilho(no, "hEmi"));
    ide.cDV = InteiroFilho(no, "cDV");
    ide.tpAmb = InteiroFilho(no, "tpAmb");
    ide.CNPJ = TextoFilho(no, "CNPJ");
    ide.signAC = TextoFilho(no, "signAC");
    ide.assinaturaQRCODE = TextoFilho(no, "assinaturaQRCODE");
    ide.numeroCaixa = InteiroFilho(no, "numeroCaixa");
}

void LeEmitCFe(const xmlNode* no, CFe::Emit& e) {
    e.CNPJ = TextoFilho(no, "CNPJ");
    e.xNome = TextoFilho(no, "xNome");
    e.xFant = TextoFilho(no, "xFant");
    e.enderEmit = LeEndereco(Filho(no, "enderEmit"));
    e.IE = TextoFilho(no, "IE");
    e.IM = TextoFilho(no, "IM");
    e.cRegTrib = InteiroFilho(no, "cRegTrib");
    e.cRegTribISSQN = InteiroFilho(no, "cRegTribISSQN");
    // Only an exact "S" counts as true.
    e.indRatISSQN = TextoFilho(no, "indRatISSQN") == QLatin1String("S");
}

void LeDestCFe(const xmlNode* no, CFe::Dest& dest) {
    // CNPJ and CPF share one field; CPF is read only when there is no CNPJ.
    dest.CNPJCPF = TextoFilho(no, "CNPJ");
    if (dest.CNPJCPF.isEmpty())
        dest.CNPJCPF = TextoFilho(no, "CPF");
    dest.xNome = TextoFilho(no, "xNome");
}

void LeObsFiscoCFe(const xmlNode* pai, QList<CFe::ObsFisco>& lista) {
    // Appends without clearing and returns at once for a null parent, so LerXML can collect
    // obsFisco from two places into one list.
    for (xmlNode* no = pai ? pai->children : nullptr; no; no = no->next)
        if (XmlSAT::Nome(no, "obsFisco"))
            lista.append({XmlSAT::Atributo(no, "xCampo"), TextoFilho(no, "xTexto")});
}

namespace {

CFe::Prod LeProd(const xmlNode* no) {
    CFe::Prod p;
    p.cProd = TextoFilho(no, "cProd");
    p.cEAN = TextoFilho(no, "cEAN");
    p.xProd = TextoFilho(no, "xProd");
    p.NCM = TextoFilho(no, "NCM");
    p.CFOP = TextoFilho(no, "CFOP");
    p.uCom = TextoFilho(no, "uCom");
    p.qCom = DecimalFilho(no, "qCom");
    const QString vUnCom = TextoFilho(no, "vUnCom");
    p.vUnCom = FormatoSAT::LeDecimal(vUnCom);
    // Counts the characters from the dot to the end: "4.599" gives 5 - 1 = 4, three decimals, so
    // fuel; "12.50" gives 5 - 2 = 3, not fuel.
    p.EhCombustivel = vUnCom.size() - vUnCom.indexOf(u'.') == 4;
    p.indRegra = TextoFilho(no, "indRegra");
    p.vDesc = DecimalFilho(no, "vDesc");
    p.vOutro = DecimalFilho(no, "vOutro");
    p.vProd = DecimalFilho(no, "vProd");
    p.vItem = DecimalFilho(no, "vItem");
    p.vRatDesc = DecimalFilho(no, "vRatDesc");
    p.vRatAcr = DecimalFilho(no, "vRatAcr");
    for (xmlNode* obs = no ? no->children : nullptr; obs; obs = obs->next)
        if (XmlSAT::Nome(obs, "obsFiscoDet"))
            p.obsFiscoDet.append({XmlSAT::Atributo(obs, "xCampoDet"), TextoFilho(obs, "xTextoDet")});
    return p;
}

// The one group element inside ICMS, PIS, COFINS.
const xmlNode* Grupo(const xmlNode* no) {
    // Skips text and whitespace nodes and returns the first element child; a null node gives null.
    for (xmlNode* filho = no ? no->children : nullptr; filho; filho = filho->next)
        if (filho->type == XML_ELEMENT_NODE)
            return filho;
    return nullptr;
}

CFe::Imposto LeImposto(const xmlNode* no) {
    CFe::Imposto i;
    i.vItem12741 = DecimalFilho(no, "vItem12741");
    // The inner group (ICMS00, ICMSSN102 and so on) is read the same way whatever its name, so
    // both CST and CSOSN are tried.
    if (const xmlNode* icms = Grupo(Filho(no, "ICMS"))) {
        i.icms.Orig = InteiroFilho(icms, "Orig");
        i.icms.CST = TextoFilho(icms, "CST");
        i.icms.CSOSN = TextoFilho(icms, "CSOSN");
        i.icms.pICMS = DecimalFilho(icms, "pICMS");
        i.icms.vICMS = DecimalFilho(icms, "vICMS");
    }
    if (const xmlNode* iss = Filho(no, "ISSQN")) {
        i.issqn.vDeducISSQN = DecimalFilho(iss, "vDeducISSQN");
        i.issqn.vBC = DecimalFilho(iss, "vBC");
        i.issqn.vAliq = DecimalFilho(iss, "vAliq");
        i.issqn.vISSQN = DecimalFilho(iss, "vISSQN");
        i.issqn.cMunFG = TextoFilho(iss, "cMunFG");
        i.issqn.cListServ = TextoFilho(iss, "cListServ");
        i.issqn.cServTribMun = TextoFilho(iss, "cServTribMun");
        i.issqn.cNatOp = TextoFilho(iss, "cNatOp");
        i.issqn.indIncFisc = InteiroFilho(iss, "indIncFisc");
    }
    const auto lePIS = [](const xmlNode* g, CFe::PIS& pis) {
        pis.CST = TextoFilho(g, "CST");
        pis.vBC = DecimalFilho(g, "vBC");
        pis.pPIS = DecimalFilho(g, "pPIS");
        pis.qBCProd = DecimalFilho(g, "qBCProd");
        pis.vAliqProd = DecimalFilho(g, "vAliqProd");
        pis.vPIS = DecimalFilho(g, "vPIS");
    };
    const auto leCOFINS = [](const xmlNode* g, CFe::COFINS& cofins) {
        cofins.CST = TextoFilho(g, "CST");
        cofins.vBC = DecimalFilho(g, "vBC");
        cofins.pCOFINS = DecimalFilho(g, "pCOFINS");
        cofins.qBCProd = DecimalFilho(g, "qBCProd");
        cofins.vAliqProd = DecimalFilho(g, "vAliqProd");
        cofins.vCOFINS = DecimalFilho(g, "vCOFINS");
    };
    // PIS and COFINS wrap their values in an inner group; PISST and COFINSST hold them directly,
    // so they skip Grupo.
    lePIS(Grupo(Filho(no, "PIS")), i.pis);
    lePIS(Filho(no, "PISST"), i.pisST);
    leCOFINS(Grupo(Filho(no, "COFINS")), i.cofins);
    leCOFINS(Filho(no, "COFINSST"), i.cofinsST);
    return i;
}

void LeTotal(const xmlNode* no, CFe::Total& t) {
    const xmlNode* icms = Filho(no, "ICMSTot");
    // Brace initialisation fills the fields by position, so this order has to follow the order the
    // fields are declared in.
    t.icmsTot = {DecimalFilho(icms, "vICMS"),     DecimalFilho(icms, "vProd"),   DecimalFilho(icms, "vDesc"),
                 DecimalFilho(icms, "vPIS"),      DecimalFilho(icms, "vCOFINS"), DecimalFilho(icms, "vPISST"),
                 DecimalFilho(icms, "vCOFINSST"), DecimalFilho(icms, "vOutro")};
    const xmlNode* iss = Filho(no, "ISSQNtot");
    t.issqnTot = {DecimalFilho(iss, "vBC"),     DecimalFilho(iss, "vISS"),   DecimalFilho(iss, "vPIS"),
                  DecimalFilho(iss, "vCOFINS"), DecimalFilho(iss, "vPISST"), DecimalFilho(iss, "vCOFINSST")};
    t.vCFe = DecimalFilho(no, "vCFe");
    const xmlNode* descAcr = Filho(no, "DescAcrEntr");
    t.vDescSubtot = DecimalFilho(descAcr, "vDescSubtot");
    t.vAcresSubtot = DecimalFilho(descAcr, "vAcresSubtot");
    t.vCFeLei12741 = DecimalFilho(no, "vCFeLei12741");
}

} // namespace

void CFe::LerXML(const QByteArray& xml) {
    const XmlSAT::Documento doc = XmlSAT::Le(xml);
    const xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const xmlNode* inf = Filho(raiz, "infCFe");
    // A parse failure gives a null document and so a null root, which fails this same check.
    if (!XmlSAT::Nome(raiz, "CFe") || !inf)
        throw ErroSAT(QStringLiteral("O conteúdo recebido não é um CF-e válido."));
    // Cleared only after the check, so input that is not a CF-e leaves the object as it was.
    Clear();
    XMLOriginal = xml;
    infCFe.Id = XmlSAT::Atributo(inf, "Id");
    infCFe.versao = XmlSAT::Atributo(inf, "versao");
    infCFe.versaoDadosEnt = FormatoSAT::LeDecimal(XmlSAT::Atributo(inf, "versaoDadosEnt"));
    infCFe.versaoSB = XmlSAT::Atributo(inf, "versaoSB");
    LeIdeCFe(Filho(inf, "ide"), ide);
    LeEmitCFe(Filho(inf, "emit"), emitente);
    LeDestCFe(Filho(inf, "dest"), dest);
    entrega = LeEndereco(Filho(inf, "entrega"));
    for (xmlNode* no = inf->children; no; no = no->next) {
        if (!XmlSAT::Nome(no, "det"))
            continue;
        Det& d = det.emplace_back();
        // Here the item numbers come from the nItem attributes, in document order.
        d.nItem = XmlSAT::Atributo(no, "nItem").toInt();
        d.prod = LeProd(Filho(no, "prod"));
        d.imposto = LeImposto(Filho(no, "imposto"));
        d.infAdProd = TextoFilho(no, "infAdProd");
    }
    LeTotal(Filho(inf, "total"), total);
    const xmlNode* pg = Filho(inf, "pgto");
    for (xmlNode* no = pg ? pg->children : nullptr; no; no = no->next)
        if (XmlSAT::Nome(no, "MP"))
            pgto.MPs.append({InteiroFilho(no, "cMP"), DecimalFilho(no, "vMP"), InteiroFilho(no, "cAdmC")});
    // The change is read from pgto, next to the payment list.
    pgto.vTroco = DecimalFilho(pg, "vTroco");
    const xmlNode* adic = Filho(inf, "infAdic");
    infAdic.infCpl = XmlSAT::Texto(Filho(adic, "infCpl"));
    LeObsFiscoCFe(adic, infAdic.obsFisco); // layouts up to 0.07
    LeObsFiscoCFe(inf, infAdic.obsFisco);  // layout 0.08
}

void CFe::CarregarArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroSAT(
            QStringLiteral("Não foi possível abrir o arquivo do CF-e %1: %2").arg(arquivo, f.errorString()));
    // A file that opens but is not a CF-e throws from LerXML.
    LerXML(f.readAll());
}
