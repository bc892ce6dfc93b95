/*
 * Serialises the NFe model into the layout 4.00 XML of an NFC-e, refusing data the layout cannot
 * carry. Escreve walks the groups in layout order and hands one Escritor to a writer function per
 * group. Each function sets the Escritor's context prefix, so an ErroNFe names the field, for
 * example "emit/xNome não informado.". Free text passes through Limpa, money through Decimal and
 * dates through DataHora. Escreve calls nfe.Id() first because NFe::Chave, defined at the end,
 * also sets ide.cDV, which EscreveIde then writes.
 */
#include "platform/nfe/XmlNFe.h"

#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ErroNFe.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <cmath>

namespace XmlNFe {

namespace {

const QString NS = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Wraps a QXmlStreamWriter that appends into its own byte array, together with the context prefix
// used in error messages. Each element opened with Abre must be closed with Fecha in matching
// order; callers keep that balance.
class Escritor {
public:
    // Auto-formatting is off, so no whitespace is added between elements.
    Escritor() : m_w(&m_xml) { m_w.setAutoFormatting(false); }

    void Abre(const QString& nome) { m_w.writeStartElement(nome); }
    void Fecha() { m_w.writeEndElement(); }
    void Atributo(const QString& nome, const QString& valor) { m_w.writeAttribute(nome, valor); }

    // Required text: empty after cleaning is an error naming the field.
    void Texto(const QString& nome, const QString& valor, int tamanho = 0) {
        // A value made only of tabs or spaces becomes empty after Limpa and is reported as missing
        // instead of being written.
        const QString limpo = Limpa(valor, tamanho);
        if (limpo.isEmpty())
            throw ErroNFe(QStringLiteral("%1%2 não informado.").arg(m_contexto, nome));
        m_w.writeTextElement(nome, limpo);
    }
    void Opcional(const QString& nome, const QString& valor, int tamanho = 0) {
        // Unlike Texto, an empty result simply leaves the element out.
        const QString limpo = Limpa(valor, tamanho);
        if (!limpo.isEmpty())
            m_w.writeTextElement(nome, limpo);
    }
    // Codes and numbers written as they are (already in their format).
    void Codigo(const QString& nome, const QString& valor) {
        // Only emptiness is checked; the value is neither cleaned nor truncated.
        if (valor.isEmpty())
            throw ErroNFe(QStringLiteral("%1%2 não informado.").arg(m_contexto, nome));
        m_w.writeTextElement(nome, valor);
    }
    void Inteiro(const QString& nome, long long valor) { m_w.writeTextElement(nome, QString::number(valor)); }
    void Dec(const QString& nome, double valor, int minimo = 2, int maximo = 2) {
        // The field name in a Decimal error carries the context, for example "total/vNF".
        m_w.writeTextElement(nome, Decimal(m_contexto + nome, valor, minimo, maximo));
    }
    void Contexto(const QString& contexto) { m_contexto = contexto; }
    QByteArray Resultado() { return m_xml; }
    QXmlStreamWriter& w() { return m_w; }

private:
    QByteArray m_xml;
    QXmlStreamWriter m_w;
    QString m_contexto;
};

// Chooses the tag by length: 14 characters are checked as a CNPJ and 11 as a CPF. Any other
// length, including empty, raises ErroNFe naming the field.
void DocumentoPessoa(Escritor& e, const QString& documento, const QString& campo) {
    if (documento.size() == 14) {
        if (!ChaveNFe::CNPJValido(documento))
            throw ErroNFe(QStringLiteral("CNPJ inválido em %1: %2").arg(campo, documento));
        e.Codigo(QStringLiteral("CNPJ"), documento);
    } else if (documento.size() == 11) {
        if (!ChaveNFe::CPFValido(documento))
            throw ErroNFe(QStringLiteral("CPF inválido em %1: %2").arg(campo, documento));
        e.Codigo(QStringLiteral("CPF"), documento);
    } else {
        throw ErroNFe(QStringLiteral("CNPJ ou CPF inválido em %1: %2").arg(campo, documento));
    }
}

// Writes ide in layout element order. cDV must already hold the key's check digit, which Escreve
// ensures by computing the Id first.
void EscreveIde(Escritor& e, const NFe::Ide& i) {
    e.Contexto(QStringLiteral("ide/"));
    e.Abre(QStringLiteral("ide"));
    e.Inteiro(QStringLiteral("cUF"), i.cUF);
    // The code is left-padded to 8 digits, so 1234 becomes "00001234".
    e.Codigo(QStringLiteral("cNF"), QString::number(i.cNF).rightJustified(8, u'0'));
    e.Texto(QStringLiteral("natOp"), i.natOp, 60);
    e.Inteiro(QStringLiteral("mod"), i.mod);
    e.Inteiro(QStringLiteral("serie"), i.serie);
    e.Inteiro(QStringLiteral("nNF"), i.nNF);
    e.Codigo(QStringLiteral("dhEmi"), DataHora(i.dhEmi));
    // dhSaiEnt is skipped for model 65 even when it is set.
    if (i.dhSaiEnt.isValid() && i.mod != 65)
        e.Codigo(QStringLiteral("dhSaiEnt"), DataHora(i.dhSaiEnt));
    e.Inteiro(QStringLiteral("tpNF"), i.tpNF);
    e.Inteiro(QStringLiteral("idDest"), i.idDest);
    e.Codigo(QStringLiteral("cMunFG"), QString::number(i.cMunFG));
    e.Inteiro(QStringLiteral("tpImp"), i.tpImp);
    e.Inteiro(QStringLiteral("tpEmis"), i.tpEmis);
    e.Inteiro(QStringLiteral("cDV"), i.cDV);
    e.Inteiro(QStringLiteral("tpAmb"), i.tpAmb);
    e.Inteiro(QStringLiteral("finNFe"), i.finNFe);
    e.Inteiro(QStringLiteral("indFinal"), i.indFinal);
    e.Inteiro(QStringLiteral("indPres"), i.indPres);
    e.Inteiro(QStringLiteral("indIntermed"), i.indIntermed);
    e.Inteiro(QStringLiteral("procEmi"), i.procEmi);
    e.Texto(QStringLiteral("verProc"), i.verProc, 20);
    // Any emission type other than 1 needs the contingency time and reason. DataHora raises
    // ErroNFe if dhCont is unset, and Texto raises if xJust is blank.
    if (i.tpEmis != 1) {
        e.Codigo(QStringLiteral("dhCont"), DataHora(i.dhCont));
        e.Texto(QStringLiteral("xJust"), i.xJust, 256);
    }
    e.Fecha();
}

// Shared by emit and dest. It sets no context of its own, so errors carry the caller's prefix
// "emit/" or "dest/". The emitente flag makes the CEP required.
void EscreveEndereco(Escritor& e, const QString& nome, const NFe::Endereco& a, bool emitente) {
    e.Abre(nome);
    e.Texto(QStringLiteral("xLgr"), a.xLgr, 60);
    e.Texto(QStringLiteral("nro"), a.nro, 60);
    e.Opcional(QStringLiteral("xCpl"), a.xCpl, 60);
    e.Texto(QStringLiteral("xBairro"), a.xBairro, 60);
    // A municipality code of 0 or less becomes an empty string, so Codigo reports cMun as missing.
    e.Codigo(QStringLiteral("cMun"), a.cMun > 0 ? QString::number(a.cMun) : QString());
    e.Texto(QStringLiteral("xMun"), a.xMun, 60);
    e.Codigo(QStringLiteral("UF"), a.UF);
    // Only digits are kept and the result is left-padded, so "1310-100" gives "01310100". An empty
    // CEP is left out for dest. For the emitter it is passed to Codigo, which raises.
    const QString cep = QString(a.CEP).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!cep.isEmpty())
        e.Codigo(QStringLiteral("CEP"), cep.rightJustified(8, u'0'));
    else if (emitente)
        e.Codigo(QStringLiteral("CEP"), cep);
    e.Inteiro(QStringLiteral("cPais"), a.cPais);
    e.Texto(QStringLiteral("xPais"), a.xPais, 60);
    // Only digits count: fewer than 6 drops the phone, and more than 14 keeps the first 14.
    const QString fone = QString(a.fone).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (fone.size() >= 6)
        e.Codigo(QStringLiteral("fone"), fone.left(14));
    e.Fecha();
}

void EscreveEmit(Escritor& e, const NFe::Emit& m) {
    e.Contexto(QStringLiteral("emit/"));
    e.Abre(QStringLiteral("emit"));
    // Unlike dest, the emitter goes straight to the CNPJ check, with no CPF branch.
    if (!ChaveNFe::CNPJValido(m.CNPJ))
        throw ErroNFe(QStringLiteral("CNPJ do emitente inválido: %1").arg(m.CNPJ));
    e.Codigo(QStringLiteral("CNPJ"), m.CNPJ);
    e.Texto(QStringLiteral("xNome"), m.xNome, 60);
    e.Opcional(QStringLiteral("xFant"), m.xFant, 60);
    EscreveEndereco(e, QStringLiteral("enderEmit"), m.enderEmit, true);
    // Everything but digits and uppercase letters is stripped, so "123.456.789-0" gives
    // "1234567890". Lowercase letters are dropped too, and an empty result raises.
    e.Codigo(QStringLiteral("IE"), QString(m.IE).remove(QRegularExpression(QStringLiteral("[^0-9A-Z]"))));
    e.Opcional(QStringLiteral("IEST"), m.IEST);
    // CNAE is written only together with IM.
    if (!m.IM.isEmpty()) {
        e.Codigo(QStringLiteral("IM"), m.IM);
        e.Opcional(QStringLiteral("CNAE"), m.CNAE);
    }
    e.Inteiro(QStringLiteral("CRT"), m.CRT);
    e.Fecha();
}

void EscreveDest(Escritor& e, const NFe::Dest& d, int tpAmb) {
    if (d.CNPJCPF.isEmpty())
        return; // NFC-e: no recipient group without a document
    e.Contexto(QStringLiteral("dest/"));
    e.Abre(QStringLiteral("dest"));
    DocumentoPessoa(e, d.CNPJCPF, QStringLiteral("dest"));
    // In homologation the recipient's name is fixed by the layout.
    const QString nome =
        tpAmb == 2 ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : d.xNome;
    // Outside tpAmb 2 the name comes from the model and is left out when blank.
    e.Opcional(QStringLiteral("xNome"), nome, 60);
    // A partial address without a street or a positive cMun is dropped instead of being passed to
    // EscreveEndereco, whose required fields would raise.
    if (d.enderDest && !Limpa(d.enderDest->xLgr).isEmpty() && d.enderDest->cMun > 0)
        EscreveEndereco(e, QStringLiteral("enderDest"), *d.enderDest, false);
    e.Inteiro(QStringLiteral("indIEDest"), d.indIEDest);
    e.Opcional(QStringLiteral("ISUF"), d.ISUF);
    e.Opcional(QStringLiteral("email"), d.email, 60);
    e.Fecha();
}

// Writes prod under the caller's "Item n: " context. Quantities allow up to 4 decimals and unit
// prices up to 10, both printed without trailing zeros; amounts use exactly 2.
void EscreveProd(Escritor& e, const NFe::Prod& p) {
    e.Abre(QStringLiteral("prod"));
    e.Texto(QStringLiteral("cProd"), p.cProd, 60);
    e.Codigo(QStringLiteral("cEAN"), p.cEAN);
    e.Texto(QStringLiteral("xProd"), p.xProd, 120);
    // NCM and CFOP are trimmed but otherwise written as given; an empty value raises.
    e.Codigo(QStringLiteral("NCM"), p.NCM.trimmed());
    e.Opcional(QStringLiteral("CEST"), p.CEST.trimmed());
    e.Opcional(QStringLiteral("EXTIPI"), p.EXTIPI);
    e.Codigo(QStringLiteral("CFOP"), p.CFOP.trimmed());
    e.Texto(QStringLiteral("uCom"), p.uCom, 6);
    e.Dec(QStringLiteral("qCom"), p.qCom, 0, 4);
    e.Dec(QStringLiteral("vUnCom"), p.vUnCom, 0, 10);
    e.Dec(QStringLiteral("vProd"), p.vProd);
    e.Codigo(QStringLiteral("cEANTrib"), p.cEANTrib);
    e.Texto(QStringLiteral("uTrib"), p.uTrib, 6);
    e.Dec(QStringLiteral("qTrib"), p.qTrib, 0, 4);
    e.Dec(QStringLiteral("vUnTrib"), p.vUnTrib, 0, 10);
    // Freight, insurance, discount and other charges appear only when positive.
    if (p.vFrete > 0)
        e.Dec(QStringLiteral("vFrete"), p.vFrete);
    if (p.vSeg > 0)
        e.Dec(QStringLiteral("vSeg"), p.vSeg);
    if (p.vDesc > 0)
        e.Dec(QStringLiteral("vDesc"), p.vDesc);
    if (p.vOutro > 0)
        e.Dec(QStringLiteral("vOutro"), p.vOutro);
    e.Inteiro(QStringLiteral("indTot"), p.indTot);
    if (p.comb) {
        const NFe::Comb& c = *p.comb;
        e.Abre(QStringLiteral("comb"));
        e.Codigo(QStringLiteral("cProdANP"), c.cProdANP);
        // descANP falls back to the product description and is cut to 95 characters.
        e.Texto(QStringLiteral("descANP"), c.descANP.isEmpty() ? p.xProd : c.descANP, 95);
        if (c.pGLP)
            e.Dec(QStringLiteral("pGLP"), *c.pGLP, 0, 4);
        if (c.pGNn)
            e.Dec(QStringLiteral("pGNn"), *c.pGNn, 0, 4);
        if (c.pGNi)
            e.Dec(QStringLiteral("pGNi"), *c.pGNi, 0, 4);
        if (c.vPart)
            e.Dec(QStringLiteral("vPart"), *c.vPart);
        e.Codigo(QStringLiteral("UFCons"), c.UFCons);
        e.Fecha();
    }
    e.Fecha();
}

// A non-empty CSOSN selects the Simples Nacional groups and returns before the CST is looked at.
// Codes are parsed with toInt, so "0102" and "102" both give 102. Text that is not a number gives
// 0, which no CSOSN case accepts.
void EscreveICMS(Escritor& e, const NFe::ICMS& i) {
    e.Abre(QStringLiteral("ICMS"));
    if (!i.CSOSN.isEmpty()) {
        const int csosn = i.CSOSN.toInt();
        QString grupo;
        // Several codes share one group: 102, 103, 300 and 400 all write ICMSSN102, carrying only
        // orig and the code.
        switch (csosn) {
        case 101:
            grupo = QStringLiteral("ICMSSN101");
            break;
        case 102:
        case 103:
        case 300:
        case 400:
            grupo = QStringLiteral("ICMSSN102");
            break;
        case 500:
            grupo = QStringLiteral("ICMSSN500");
            break;
        case 900:
            grupo = QStringLiteral("ICMSSN900");
            break;
        default:
            throw ErroNFe(QStringLiteral("CSOSN não aceito na NFC-e: %1").arg(i.CSOSN));
        }
        e.Abre(grupo);
        e.Inteiro(QStringLiteral("orig"), i.orig);
        e.Codigo(QStringLiteral("CSOSN"), QString::number(csosn));
        if (csosn == 101) {
            e.Dec(QStringLiteral("pCredSN"), i.pCredSN, 2, 4);
            e.Dec(QStringLiteral("vCredICMSSN"), i.vCredICMSSN);
        } else if (csosn == 500 && i.vBCSTRet) {
            e.Dec(QStringLiteral("vBCSTRet"), *i.vBCSTRet);
            e.Dec(QStringLiteral("pST"), 0, 2, 4);
            e.Dec(QStringLiteral("vICMSSubstituto"), 0);
            e.Dec(QStringLiteral("vICMSSTRet"), i.vICMSSTRet.value_or(0));
        } else if (csosn == 900) {
            e.Inteiro(QStringLiteral("modBC"), i.modBC);
            e.Dec(QStringLiteral("vBC"), i.vBC);
            if (i.pRedBC > 0)
                e.Dec(QStringLiteral("pRedBC"), i.pRedBC, 2, 4);
            e.Dec(QStringLiteral("pICMS"), i.pICMS, 2, 4);
            e.Dec(QStringLiteral("vICMS"), i.vICMS);
            e.Inteiro(QStringLiteral("modBCST"), i.modBCST);
            if (i.pMVAST > 0)
                e.Dec(QStringLiteral("pMVAST"), i.pMVAST, 2, 4);
            if (i.pRedBCST > 0)
                e.Dec(QStringLiteral("pRedBCST"), i.pRedBCST, 2, 4);
            e.Dec(QStringLiteral("vBCST"), i.vBCST);
            e.Dec(QStringLiteral("pICMSST"), i.pICMSST, 2, 4);
            e.Dec(QStringLiteral("vICMSST"), i.vICMSST);
            e.Dec(QStringLiteral("pCredSN"), i.pCredSN, 2, 4);
            e.Dec(QStringLiteral("vCredICMSSN"), i.vCredICMSSN);
        }
        // Two closes: first the CSOSN group, then ICMS.
        e.Fecha();
        e.Fecha();
        return;
    }
    // An empty or non-numeric CST converts to 0 and so selects ICMS00.
    const int cst = i.CST.toInt();
    QString grupo;
    switch (cst) {
    case 0:
        grupo = QStringLiteral("ICMS00");
        break;
    case 20:
        grupo = QStringLiteral("ICMS20");
        break;
    case 40:
    case 41:
    case 50:
        grupo = QStringLiteral("ICMS40");
        break;
    case 60:
        grupo = QStringLiteral("ICMS60");
        break;
    case 90:
        grupo = QStringLiteral("ICMS90");
        break;
    default:
        throw ErroNFe(QStringLiteral("CST do ICMS não aceito na NFC-e: %1").arg(i.CST));
    }
    e.Abre(grupo);
    e.Inteiro(QStringLiteral("orig"), i.orig);
    // The code is written back two digits wide, so "0" becomes "00".
    e.Codigo(QStringLiteral("CST"), QString::number(cst).rightJustified(2, u'0'));
    if (cst == 0 || cst == 20) {
        e.Inteiro(QStringLiteral("modBC"), i.modBC);
        if (cst == 20)
            e.Dec(QStringLiteral("pRedBC"), i.pRedBC, 2, 4);
        e.Dec(QStringLiteral("vBC"), i.vBC);
        e.Dec(QStringLiteral("pICMS"), i.pICMS, 2, 4);
        e.Dec(QStringLiteral("vICMS"), i.vICMS);
    } else if (cst == 60 && i.vBCSTRet) {
        e.Dec(QStringLiteral("vBCSTRet"), *i.vBCSTRet);
        e.Dec(QStringLiteral("pST"), 0, 2, 4);
        e.Dec(QStringLiteral("vICMSSubstituto"), 0);
        e.Dec(QStringLiteral("vICMSSTRet"), i.vICMSSTRet.value_or(0));
    } else if (cst == 90) {
        e.Inteiro(QStringLiteral("modBC"), i.modBC);
        e.Dec(QStringLiteral("vBC"), i.vBC);
        e.Dec(QStringLiteral("pICMS"), i.pICMS, 2, 4);
        e.Dec(QStringLiteral("vICMS"), i.vICMS);
    }
    e.Fecha();
    e.Fecha();
}

// Writes PIS or COFINS by building tag names from tributo, for example PISAliq with pPIS and vPIS.
// The numeric CST picks the group: 1 to 2 give Aliq, 3 gives Qtde and 4 to 9 give NT. Any other
// value, including the default 49 and a non-numeric 0, gives Outr. The CST text is written as
// given, not re-padded.
void EscrevePISCOFINS(Escritor& e, const QString& tributo, const NFe::PISCOFINS& t) {
    const int cst = t.CST.toInt();
    const QString aliquota = QStringLiteral("p") + tributo;
    const QString valor = QStringLiteral("v") + tributo;
    e.Abre(tributo);
    if (cst == 1 || cst == 2) {
        e.Abre(tributo + QStringLiteral("Aliq"));
        e.Codigo(QStringLiteral("CST"), t.CST);
        e.Dec(QStringLiteral("vBC"), t.vBC);
        e.Dec(aliquota, t.pAliq, 2, 4);
        e.Dec(valor, t.vValor);
    } else if (cst == 3) {
        e.Abre(tributo + QStringLiteral("Qtde"));
        e.Codigo(QStringLiteral("CST"), t.CST);
        e.Dec(QStringLiteral("qBCProd"), t.qBCProd, 0, 4);
        e.Dec(QStringLiteral("vAliqProd"), t.vAliqProd, 0, 4);
        e.Dec(valor, t.vValor);
    } else if (cst >= 4 && cst <= 9) {
        e.Abre(tributo + QStringLiteral("NT"));
        e.Codigo(QStringLiteral("CST"), t.CST);
    } else {
        e.Abre(tributo + QStringLiteral("Outr"));
        e.Codigo(QStringLiteral("CST"), t.CST);
        e.Dec(QStringLiteral("vBC"), t.vBC);
        e.Dec(aliquota, t.pAliq, 2, 4);
        e.Dec(valor, t.vValor);
    }
    e.Fecha();
    e.Fecha();
}

// vIBS is not stored but derived as vIBSUF plus vIBSMun, so 1.20 plus 0.30 gives 1.50. The three
// closes at the end finish gCBS, gIBSCBS and IBSCBS.
void EscreveIBSCBS(Escritor& e, const NFe::IBSCBS& t) {
    e.Abre(QStringLiteral("IBSCBS"));
    e.Codigo(QStringLiteral("CST"), t.CST);
    e.Codigo(QStringLiteral("cClassTrib"), t.cClassTrib);
    e.Abre(QStringLiteral("gIBSCBS"));
    e.Dec(QStringLiteral("vBC"), t.vBC);
    e.Abre(QStringLiteral("gIBSUF"));
    e.Dec(QStringLiteral("pIBSUF"), t.pIBSUF, 2, 4);
    e.Dec(QStringLiteral("vIBSUF"), t.vIBSUF);
    e.Fecha();
    e.Abre(QStringLiteral("gIBSMun"));
    e.Dec(QStringLiteral("pIBSMun"), t.pIBSMun, 2, 4);
    e.Dec(QStringLiteral("vIBSMun"), t.vIBSMun);
    e.Fecha();
    e.Dec(QStringLiteral("vIBS"), t.vIBS());
    e.Abre(QStringLiteral("gCBS"));
    e.Dec(QStringLiteral("pCBS"), t.pCBS, 2, 4);
    e.Dec(QStringLiteral("vCBS"), t.vCBS);
    e.Fecha();
    e.Fecha();
    e.Fecha();
}

void EscreveDet(Escritor& e, const NFe::Det& d) {
    // For item 3 the context becomes "Item 3: ", so errors from prod and the tax groups name the
    // item.
    e.Contexto(QStringLiteral("Item %1: ").arg(d.nItem));
    e.Abre(QStringLiteral("det"));
    e.Atributo(QStringLiteral("nItem"), QString::number(d.nItem));
    EscreveProd(e, d.prod);
    e.Abre(QStringLiteral("imposto"));
    if (d.imposto.vTotTrib)
        e.Dec(QStringLiteral("vTotTrib"), *d.imposto.vTotTrib);
    EscreveICMS(e, d.imposto.icms);
    EscrevePISCOFINS(e, QStringLiteral("PIS"), d.imposto.pis);
    EscrevePISCOFINS(e, QStringLiteral("COFINS"), d.imposto.cofins);
    if (d.imposto.ibscbs)
        EscreveIBSCBS(e, *d.imposto.ibscbs);
    e.Fecha();
    // infAdProd follows the closed imposto, still inside det.
    e.Opcional(QStringLiteral("infAdProd"), d.infAdProd, 500);
    e.Fecha();
}

// Every ICMSTot field is written, even at zero. ISSQNtot and retTrib appear only when some value
// is non-zero, and inside them only the positive values appear. IBSCBSTot appears only when it is
// set.
void EscreveTotal(Escritor& e, const NFe& n) {
    e.Contexto(QStringLiteral("total/"));
    const NFe::ICMSTot& t = n.icmsTot;
    e.Abre(QStringLiteral("total"));
    e.Abre(QStringLiteral("ICMSTot"));
    e.Dec(QStringLiteral("vBC"), t.vBC);
    e.Dec(QStringLiteral("vICMS"), t.vICMS);
    e.Dec(QStringLiteral("vICMSDeson"), t.vICMSDeson);
    e.Dec(QStringLiteral("vFCP"), t.vFCP);
    e.Dec(QStringLiteral("vBCST"), t.vBCST);
    e.Dec(QStringLiteral("vST"), t.vST);
    e.Dec(QStringLiteral("vFCPST"), t.vFCPST);
    e.Dec(QStringLiteral("vFCPSTRet"), t.vFCPSTRet);
    e.Dec(QStringLiteral("vProd"), t.vProd);
    e.Dec(QStringLiteral("vFrete"), t.vFrete);
    e.Dec(QStringLiteral("vSeg"), t.vSeg);
    e.Dec(QStringLiteral("vDesc"), t.vDesc);
    e.Dec(QStringLiteral("vII"), t.vII);
    e.Dec(QStringLiteral("vIPI"), t.vIPI);
    e.Dec(QStringLiteral("vIPIDevol"), t.vIPIDevol);
    e.Dec(QStringLiteral("vPIS"), t.vPIS);
    e.Dec(QStringLiteral("vCOFINS"), t.vCOFINS);
    e.Dec(QStringLiteral("vOutro"), t.vOutro);
    e.Dec(QStringLiteral("vNF"), t.vNF);
    if (t.vTotTrib)
        e.Dec(QStringLiteral("vTotTrib"), *t.vTotTrib);
    e.Fecha();
    if (!n.issqnTot.Vazio()) {
        const NFe::ISSQNtot& s = n.issqnTot;
        e.Abre(QStringLiteral("ISSQNtot"));
        if (s.vServ > 0)
            e.Dec(QStringLiteral("vServ"), s.vServ);
        if (s.vBC > 0)
            e.Dec(QStringLiteral("vBC"), s.vBC);
        if (s.vISS > 0)
            e.Dec(QStringLiteral("vISS"), s.vISS);
        if (s.vPIS > 0)
            e.Dec(QStringLiteral("vPIS"), s.vPIS);
        if (s.vCOFINS > 0)
            e.Dec(QStringLiteral("vCOFINS"), s.vCOFINS);
        // dCompet falls back to the emission date when none is set.
        e.Codigo(
            QStringLiteral("dCompet"),
            (s.dCompet.isValid() ? s.dCompet : n.ide.dhEmi.date()).toString(QStringLiteral("yyyy-MM-dd")));
        e.Fecha();
    }
    if (!n.retTrib.Vazio()) {
        const NFe::RetTrib& r = n.retTrib;
        e.Abre(QStringLiteral("retTrib"));
        const QList<QPair<QString, double>> campos{
            {QStringLiteral("vRetPIS"), r.vRetPIS},   {QStringLiteral("vRetCOFINS"), r.vRetCOFINS},
            {QStringLiteral("vRetCSLL"), r.vRetCSLL}, {QStringLiteral("vBCIRRF"), r.vBCIRRF},
            {QStringLiteral("vIRRF"), r.vIRRF},       {QStringLiteral("vBCRetPrev"), r.vBCRetPrev},
            {QStringLiteral("vRetPrev"), r.vRetPrev}};
        // The pairs follow element order, and each zero is skipped on its own.
        for (const auto& [nome, valor] : campos)
            if (valor > 0)
                e.Dec(nome, valor);
        e.Fecha();
    }
    if (n.ibscbsTot) {
        const NFe::IBSCBSTot& t = *n.ibscbsTot;
        e.Abre(QStringLiteral("IBSCBSTot"));
        e.Dec(QStringLiteral("vBCIBSCBS"), t.vBCIBSCBS);
        e.Abre(QStringLiteral("gIBS"));
        e.Abre(QStringLiteral("gIBSUF"));
        // vDif, vDevTrib and the vCredPres fields have no counterpart in IBSCBSTot and are written
        // as fixed zeros.
        e.Dec(QStringLiteral("vDif"), 0);
        e.Dec(QStringLiteral("vDevTrib"), 0);
        e.Dec(QStringLiteral("vIBSUF"), t.vIBSUF);
        e.Fecha();
        e.Abre(QStringLiteral("gIBSMun"));
        e.Dec(QStringLiteral("vDif"), 0);
        e.Dec(QStringLiteral("vDevTrib"), 0);
        e.Dec(QStringLiteral("vIBSMun"), t.vIBSMun);
        e.Fecha();
        // The group total is derived as vIBSUF plus vIBSMun.
        e.Dec(QStringLiteral("vIBS"), t.vIBSUF + t.vIBSMun);
        e.Dec(QStringLiteral("vCredPres"), 0);
        e.Dec(QStringLiteral("vCredPresCondSus"), 0);
        e.Fecha();
        e.Abre(QStringLiteral("gCBS"));
        e.Dec(QStringLiteral("vDif"), 0);
        e.Dec(QStringLiteral("vDevTrib"), 0);
        e.Dec(QStringLiteral("vCBS"), t.vCBS);
        e.Dec(QStringLiteral("vCredPres"), 0);
        e.Dec(QStringLiteral("vCredPresCondSus"), 0);
        e.Fecha();
        e.Fecha();
    }
    e.Fecha();
}

void EscrevePag(Escritor& e, const NFe& n) {
    e.Contexto(QStringLiteral("pag/"));
    // At least one payment is required; the check runs before pag is opened.
    if (n.pag.isEmpty())
        throw ErroNFe(QStringLiteral("A NFC-e não tem forma de pagamento."));
    e.Abre(QStringLiteral("pag"));
    for (const NFe::DetPag& p : n.pag) {
        e.Abre(QStringLiteral("detPag"));
        e.Codigo(QStringLiteral("tPag"), p.tPag);
        // xPag is required only for tPag "99" and skipped otherwise.
        if (p.tPag == QLatin1String("99"))
            e.Texto(QStringLiteral("xPag"), p.xPag, 60);
        e.Dec(QStringLiteral("vPag"), p.vPag);
        if (p.card) {
            e.Abre(QStringLiteral("card"));
            e.Inteiro(QStringLiteral("tpIntegra"), p.card->tpIntegra);
            // The CNPJ inside card is optional, but when given it must pass the CNPJ check.
            if (!p.card->CNPJ.isEmpty()) {
                if (!ChaveNFe::CNPJValido(p.card->CNPJ))
                    throw ErroNFe(QStringLiteral("CNPJ da credenciadora inválido: %1").arg(p.card->CNPJ));
                e.Codigo(QStringLiteral("CNPJ"), p.card->CNPJ);
            }
            e.Opcional(QStringLiteral("tBand"), p.card->tBand);
            e.Opcional(QStringLiteral("cAut"), p.card->cAut, 128);
            e.Fecha();
        }
        e.Fecha();
    }
    // Change is written only when positive.
    if (n.vTroco > 0)
        e.Dec(QStringLiteral("vTroco"), n.vTroco);
    e.Fecha();
}

} // namespace

// Appends the UTC offset as ±HH:MM. An offset of -10800 seconds gives -180 minutes and "-03:00",
// and UTC gives "+00:00". An invalid value raises ErroNFe.
QString DataHora(const QDateTime& dataHora) {
    if (!dataHora.isValid())
        throw ErroNFe(QStringLiteral("Data e hora não informadas."));
    const int offset = dataHora.offsetFromUtc() / 60;
    const QChar sinal = offset < 0 ? u'-' : u'+';
    return dataHora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(sinal)
               .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

// Keeps text within Latin-1. C0 and C1 control characters become spaces. A character above U+00FF
// becomes the first character of its decomposition when that is printable Latin-1, otherwise a
// space, so U+0151 turns into "o". simplified then collapses whitespace runs and trims.
QString Limpa(const QString& texto, int tamanhoMaximo) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            r += u' ';
        } else if (c.unicode() > 0xFF) {
            const QString base = c.decomposition();
            r += !base.isEmpty() && base.at(0).unicode() <= 0xFF && base.at(0).unicode() >= 0x20
                     ? base.at(0)
                     : QChar(u' ');
        } else {
            r += c;
        }
    }
    r = r.simplified();
    // A limit of 0 or less means no cut. Cutting can expose a trailing space, hence the trim: "ab
    // cd" with limit 3 gives "ab " and then "ab".
    if (tamanhoMaximo > 0 && r.size() > tamanhoMaximo)
        r = r.left(tamanhoMaximo).trimmed();
    return r;
}

// Formats a non-negative amount with at most maximo decimals, refusing a value that needs more
// instead of rounding it. It compares against the value rounded at maximo with a relative
// tolerance of 1e-9. So 0.1+0.2 with maximo 2 passes as 0.30, while 0.12345 with maximo 4 is
// refused.
QString Decimal(const QString& campo, double valor, int minimo, int maximo) {
    // NaN, infinity and negative values are refused.
    if (!std::isfinite(valor) || valor < 0)
        throw ErroNFe(QStringLiteral("Valor inválido em %1: %2").arg(campo).arg(valor));
    const double escala = std::pow(10.0, maximo);
    const double arredondado = std::round(valor * escala) / escala;
    if (std::abs(arredondado - valor) > 1e-9 * std::max(1.0, valor))
        throw ErroNFe(QStringLiteral("Valor com mais de %1 casas decimais em %2: %3")
                          .arg(maximo)
                          .arg(campo)
                          .arg(valor, 0, 'g', 15));
    QString texto = QString::number(arredondado, 'f', maximo);
    // Trailing zeros are trimmed down to minimo decimals. With 0 and 4, 1.5 prints "1.5000" and
    // becomes "1.5", while 2.0 trims to "2." and the lone point is removed, giving "2". With the
    // default 2 and 2 nothing is trimmed.
    if (maximo > minimo) {
        qsizetype fim = texto.size();
        const qsizetype ponto = texto.indexOf(u'.');
        while (fim > ponto + 1 + minimo && texto.at(fim - 1) == u'0')
            --fim;
        if (fim == ponto + 1)
            --fim;
        texto.truncate(fim);
    }
    return texto;
}

QByteArray Escreve(NFe& nfe) {
    const QString id = nfe.Id();
    Escritor e;
    e.Abre(QStringLiteral("NFe"));
    // The default namespace is declared on NFe, and the unprefixed children inherit it.
    e.w().writeDefaultNamespace(NS);
    e.Abre(QStringLiteral("infNFe"));
    e.Atributo(QStringLiteral("versao"), QStringLiteral("4.00"));
    e.Atributo(QStringLiteral("Id"), id);
    EscreveIde(e, nfe.ide);
    EscreveEmit(e, nfe.emitente);
    EscreveDest(e, nfe.dest, nfe.ide.tpAmb);
    for (const QString& documento : nfe.autXML) {
        e.Abre(QStringLiteral("autXML"));
        DocumentoPessoa(e, documento, QStringLiteral("autXML"));
        e.Fecha();
    }
    // An NFC-e without items is refused here, after the header groups are already in the buffer;
    // the exception discards that buffer along with the Escritor.
    if (nfe.det.isEmpty())
        throw ErroNFe(QStringLiteral("A NFC-e não tem itens."));
    for (const NFe::Det& d : nfe.det)
        EscreveDet(e, d);
    EscreveTotal(e, nfe);
    e.Abre(QStringLiteral("transp"));
    e.Inteiro(QStringLiteral("modFrete"), nfe.modFrete);
    e.Fecha();
    EscrevePag(e, nfe);
    e.Contexto(QStringLiteral("infAdic/"));
    // Both texts are cleaned and cut first, so that infAdic is left out when both end up empty.
    const QString fisco = Limpa(nfe.infAdFisco, 2000);
    const QString cpl = Limpa(nfe.infCpl, 5000);
    if (!fisco.isEmpty() || !cpl.isEmpty()) {
        e.Abre(QStringLiteral("infAdic"));
        e.Opcional(QStringLiteral("infAdFisco"), fisco);
        e.Opcional(QStringLiteral("infCpl"), cpl);
        e.Fecha();
    }
    e.Fecha(); // infNFe
    e.Fecha(); // NFe
    return e.Resultado();
}

} // namespace XmlNFe

// Builds the key via ChaveNFe::Gera from ide fields and the emitter's CNPJ and stores its last
// digit in ide.cDV, so each call updates the model.
QString NFe::Chave() {
    const QString chave = ChaveNFe::Gera(ide.cUF, ide.dhEmi.date(), emitente.CNPJ, ide.mod, ide.serie,
                                         ide.nNF, ide.tpEmis, ide.cNF);
    ide.cDV = chave.right(1).toInt();
    return chave;
}
