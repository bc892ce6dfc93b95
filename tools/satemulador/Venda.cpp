/*
 * Turns the application's sale or cancellation input into the signed CF-e the emulated SAT
 * returns, or throws a Rejeicao with the code of the first rule broken. EmiteVenda parses the
 * input, validates it against the XSD of its layout version, checks emitter, buyer, items and
 * payments, then computes every value in exact integer cents: product values, apportioned subtotal
 * discount and surcharge, taxes and totals. It rewrites the emitter and total groups, builds the
 * 44-digit key and hands the tree to Finaliza, which fills ide, sets the Id and signs.
 * EmiteCancelamento instead checks the input against the last sale kept in Estado and copies that
 * sale's emitter, buyer, date and total before the same Finaliza.
 */
#include "Emulador.h"

#include "platform/sat/EsquemaCFe.h"
#include "platform/sat/FormatoSAT.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <libxml/parser.h>

namespace Emulador {

namespace {

// --------------------------------------------------------------------- exact decimals

__int128 Potencia(int casas) {
    // The exponents used in this file stay at 6 or below, far inside the 128-bit range.
    __int128 p = 1;
    while (casas-- > 0)
        p *= 10;
    return p;
}

// The decimal text (already checked by the schema) as an integer of `casas` decimals.
__int128 Escala(const QString& texto, int casas) {
    // The fraction is padded or cut to `casas` digits: "12.5" with 2 gives 12 × 100 + 50 = 1250,
    // and "1.23456" with 2 gives 123, the extra digits dropped. An absent element reads as empty
    // text and scales to 0, which is how optional fields such as vDesc count as zero.
    const QString inteiro = texto.section(u'.', 0, 0);
    const QString fracao = texto.section(u'.', 1, 1).leftJustified(casas, u'0').left(casas);
    return static_cast<__int128>(inteiro.toLongLong()) * Potencia(casas) + fracao.toLongLong();
}

// Division of a non-negative value: truncated, or rounded half to even (ABNT NBR 5891).
qint64 Divide(__int128 valor, __int128 divisor, bool truncar = false) {
    // A tie goes to the even quotient: 25/10 gives 2 and 35/10 gives 4; without a tie, 27/10 gives
    // 3 rounded but 2 truncated.
    __int128 quociente = valor / divisor;
    const __int128 resto = valor % divisor;
    if (!truncar && (2 * resto > divisor || (2 * resto == divisor && quociente % 2 == 1)))
        ++quociente;
    return static_cast<qint64>(quociente);
}

// --------------------------------------------------------------------- XML

bool Nome(const xmlNode* no, const char* nome) {
    // Only element nodes match, so text and comment nodes between elements are never taken for a
    // field; a null node never matches.
    return no && no->type == XML_ELEMENT_NODE &&
           xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

xmlNode* Filho(xmlNode* pai, const char* nome) {
    // Searches direct children only and returns the first match; a null parent gives null.
    for (xmlNode* no = pai ? pai->children : nullptr; no; no = no->next)
        if (Nome(no, nome))
            return no;
    return nullptr;
}

QList<xmlNode*> Filhos(xmlNode* pai, const char* nome = nullptr) {
    // Element children in document order, all of them when nome is null; used to pick the one tax
    // group inside ICMS, PIS or COFINS.
    QList<xmlNode*> lista;
    for (xmlNode* no = pai ? pai->children : nullptr; no; no = no->next)
        if (no->type == XML_ELEMENT_NODE && (!nome || Nome(no, nome)))
            lista.append(no);
    return lista;
}

QString Texto(const xmlNode* no) {
    // Null gives an empty string, so an absent element reads the same as an empty one.
    if (!no)
        return {};
    // The content includes the text of all descendants, and the libxml buffer is freed once
    // copied.
    xmlChar* c = xmlNodeGetContent(no);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return texto;
}

QString TextoFilho(xmlNode* pai, const char* nome) {
    return Texto(Filho(pai, nome));
}

QString Atributo(const xmlNode* no, const char* nome) {
    xmlChar* v = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return texto;
}

xmlNode* Novo(const char* nome, const QString& texto) {
    // The new element has no namespace and is not yet in any tree; the callers link it in right
    // away.
    xmlNode* no = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(nome));
    xmlNodeAddContent(no, reinterpret_cast<const xmlChar*>(texto.toUtf8().constData()));
    return no;
}

xmlNode* Anexa(xmlNode* pai, const char* nome, const QString& texto) {
    return xmlAddChild(pai, Novo(nome, texto));
}

// Inserts after `referencia`, or first in `pai` when there is none.
xmlNode* InsereDepois(xmlNode* pai, xmlNode* referencia, const char* nome, const QString& texto) {
    // With no children the element is simply appended; otherwise it goes before the current first
    // child, so calls that start from a null reference build a run of elements in order at the
    // front of pai.
    if (referencia)
        return xmlAddNextSibling(referencia, Novo(nome, texto));
    return pai->children ? xmlAddPrevSibling(pai->children, Novo(nome, texto)) : Anexa(pai, nome, texto);
}

void Esvazia(xmlNode* no) {
    // Each child is unlinked before being freed so the parent's list never points at freed nodes.
    while (no->children) {
        xmlNode* filho = no->children;
        xmlUnlinkNode(filho);
        xmlFreeNode(filho);
    }
}

struct LiberaDoc {
    // Lets Doc free the libxml document on every exit, including when Rejeita throws midway.
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;

QByteArray Serializa(xmlDoc* doc) {
    xmlChar* buffer = nullptr;
    int tamanho = 0;
    // The whole document, declaration included, as UTF-8; the libxml buffer is copied into the
    // QByteArray and freed.
    xmlDocDumpMemoryEnc(doc, &buffer, &tamanho, "UTF-8");
    const QByteArray xml(reinterpret_cast<const char*>(buffer), tamanho);
    xmlFree(buffer);
    return xml;
}

[[noreturn]] void Rejeita(int codigo, const QString& mensagem) {
    throw Rejeicao{codigo, mensagem};
}

QByteArray Esquema(const QString& nome) {
    // Schemas come from the program's Qt resources.
    QFile arquivo(QStringLiteral(":/satemulador/esquemas/") + nome);
    arquivo.open(QIODevice::ReadOnly);
    return arquivo.readAll();
}

Doc LeEValida(const QByteArray& dados, const QString& esquema) {
    // NONET forbids network fetches while parsing; errors and warnings are silenced because
    // failure is reported as rejection 1999.
    Doc doc(xmlReadMemory(dados.constData(), dados.size(), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        Rejeita(1999, QStringLiteral("Rejeição: arquivo XML mal formado"));
    // The schema check runs on the raw bytes, not on the parsed tree, and only the first message
    // reaches the rejection text.
    const QStringList erros = EsquemaCFe::ValidaSchema(dados, Esquema(esquema), esquema);
    if (!erros.isEmpty())
        Rejeita(1999, QStringLiteral("Rejeição: XML fora do schema: %1").arg(erros.first()));
    return doc;
}

// --------------------------------------------------------------------- sale

struct Item {
    // Pointers into the document being built, and values in cents: valor is vProd − vDesc +
    // vOutro, the base for apportioning, and vItem adds the apportioned parts to it.
    xmlNode *det, *prod, *imposto;
    qint64 vProd = 0, vDesc = 0, vOutro = 0, valor = 0, vRatDesc = 0, vRatAcr = 0, vItem = 0;
    bool issqn = false;
};

struct Totais {
    // Sums for ICMSTot, fed only by items without ISSQN.
    qint64 vICMS = 0, vProd = 0, vDesc = 0, vOutro = 0, vPIS = 0, vCOFINS = 0, vPISST = 0, vCOFINSST = 0;
    // Sums for ISSQNtot; the PIS and COFINS of ISSQN items land here instead of in the ICMS sums.
    qint64 vBCISS = 0, vISS = 0, vPISISS = 0, vCOFINSISS = 0, vPISSTISS = 0, vCOFINSSTISS = 0;
    bool temICMS = false, temISSQN = false;
};

// Allowed CSTs for the Aliq and NT groups, shared by PIS and COFINS.
const QSet<QString> CST_PIS_ALIQ{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")};
const QSet<QString> CST_PIS_NT{QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("07"),
                               QStringLiteral("08"), QStringLiteral("09")};

void ValidaEmitente(xmlNode* inf, const Estado& estado) {
    // The AC checks on ide run before the emitter checks, so a wrong software house is reported
    // first.
    xmlNode* ide = Filho(inf, "ide");
    xmlNode* emitente = Filho(inf, "emit");
    if (!FormatoSAT::CNPJValido(TextoFilho(ide, "CNPJ")))
        Rejeita(1224, QStringLiteral("Rejeição: CNPJ da software house inválido"));
    // An AC that does not match the association kept in Estado fails with code 0 and function
    // error 004 instead of a 1xxx rejection.
    if (TextoFilho(ide, "CNPJ") != estado.CNPJSoftwareHouse || TextoFilho(ide, "signAC") != estado.signAC)
        throw Rejeicao{0, QStringLiteral("Vinculação do AC não confere"), 4};
    if (!FormatoSAT::CNPJValido(TextoFilho(emitente, "CNPJ")))
        Rejeita(1207, QStringLiteral("Rejeição: CNPJ do emitente inválido"));
    if (TextoFilho(emitente, "CNPJ") != estado.CNPJ)
        Rejeita(1203, QStringLiteral("Rejeição: emitente não autorizado a usar este SAT"));
    const QString regimeISSQN = TextoFilho(emitente, "cRegTribISSQN");
    if (!regimeISSQN.isEmpty() && !QStringLiteral("12345").contains(regimeISSQN))
        Rejeita(1456, QStringLiteral("Rejeição: código de regime especial de tributação do ISSQN inválido"));
    // indRatISSQN must be exactly S or N; it later decides whether the subtotal discount reaches
    // ISSQN items.
    if (TextoFilho(emitente, "indRatISSQN") != QLatin1String("S") &&
        TextoFilho(emitente, "indRatISSQN") != QLatin1String("N"))
        Rejeita(1507, QStringLiteral("Rejeição: indicador de rateio do desconto sobre ISSQN inválido"));
}

void ValidaDestinatario(xmlNode* inf) {
    xmlNode* dest = Filho(inf, "dest");
    // CNPJ is checked whenever present; CPF only when present and non-empty, so an empty CPF
    // element passes.
    if (Filho(dest, "CNPJ") && !FormatoSAT::CNPJValido(TextoFilho(dest, "CNPJ")))
        Rejeita(1235, QStringLiteral("Rejeição: CNPJ do destinatário inválido"));
    if (Filho(dest, "CPF") && !TextoFilho(dest, "CPF").isEmpty() &&
        !FormatoSAT::CPFValido(TextoFilho(dest, "CPF")))
        Rejeita(1237, QStringLiteral("Rejeição: CPF do destinatário inválido"));
}

void ValidaProduto(Item& item) {
    xmlNode* p = item.prod;
    if (TextoFilho(p, "cProd").trimmed().isEmpty())
        Rejeita(1459, QStringLiteral("Rejeição: código do produto não informado"));
    if (Filho(p, "cEAN") && !FormatoSAT::GTINValido(TextoFilho(p, "cEAN")))
        Rejeita(1460, QStringLiteral("Rejeição: GTIN do item inválido"));
    if (TextoFilho(p, "xProd").trimmed().isEmpty())
        Rejeita(1461, QStringLiteral("Rejeição: descrição do produto não informada"));
    if (!TextoFilho(p, "CFOP").startsWith(u'5'))
        Rejeita(1462, QStringLiteral("Rejeição: CFOP não é de saída permitido para o CF-e"));
    if (TextoFilho(p, "uCom").trimmed().isEmpty())
        Rejeita(1463, QStringLiteral("Rejeição: unidade comercial não informada"));
    // Quantity with 4 decimals: "1.5" becomes 15000.
    const __int128 qCom = Escala(TextoFilho(p, "qCom"), 4);
    if (qCom <= 0)
        Rejeita(1464, QStringLiteral("Rejeição: quantidade comercial inválida"));
    const QString regra = TextoFilho(p, "indRegra");
    if (regra != QLatin1String("A") && regra != QLatin1String("T"))
        Rejeita(1467, QStringLiteral("Rejeição: indicador de regra de cálculo inválido"));
    // qCom (4 decimals) times vUnCom (3 decimals) has 7 decimals, and dividing by 10^5 leaves
    // cents; indRegra T truncates and A rounds half to even. For qCom 1 and vUnCom 1.237: 10000 ×
    // 1237 = 12370000, which divided by 100000 is 123 remainder 70000, so A gives 124 and T gives
    // 123.
    item.vProd = Divide(qCom * Escala(TextoFilho(p, "vUnCom"), 3), Potencia(5), regra == QLatin1String("T"));
    item.vDesc = static_cast<qint64>(Escala(TextoFilho(p, "vDesc"), 2));
    item.vOutro = static_cast<qint64>(Escala(TextoFilho(p, "vOutro"), 2));
    // The discount may equal vProd but not exceed it; vOutro has no limit here.
    if (item.vDesc > item.vProd)
        Rejeita(1468, QStringLiteral("Rejeição: valor do desconto do item maior que o valor do produto"));
    item.valor = item.vProd - item.vDesc + item.vOutro;
}

void ValidaICMS(xmlNode* icms) {
    // The single element child of ICMS is the chosen group, such as ICMS00 or ICMSSN102.
    xmlNode* g = Filhos(icms).value(0);
    if (TextoFilho(g, "Orig").toInt() > 8)
        Rejeita(1471, QStringLiteral("Rejeição: origem da mercadoria inválida"));
    const QString cst = TextoFilho(g, "CST"), csosn = TextoFilho(g, "CSOSN");
    // Each named group admits only its own codes; groups not named here are held only by the
    // schema.
    if (Nome(g, "ICMS00") && cst != QLatin1String("00") && cst != QLatin1String("20") &&
        cst != QLatin1String("90"))
        Rejeita(1472, QStringLiteral("Rejeição: CST do ICMS00 inválido"));
    if (Nome(g, "ICMS40") && cst != QLatin1String("40") && cst != QLatin1String("41") &&
        cst != QLatin1String("60"))
        Rejeita(1475, QStringLiteral("Rejeição: CST do ICMS40 inválido"));
    if (Nome(g, "ICMSSN102") && !QStringList{QStringLiteral("102"), QStringLiteral("300"),
                                             QStringLiteral("400"), QStringLiteral("500")}
                                     .contains(csosn))
        Rejeita(1476, QStringLiteral("Rejeição: CSOSN do ICMSSN102 inválido"));
    if (Nome(g, "ICMSSN900") && csosn != QLatin1String("900"))
        Rejeita(1477, QStringLiteral("Rejeição: CSOSN do ICMSSN900 inválido"));
}

void ValidaISSQN(xmlNode* iss, xmlNode* emitente) {
    // A service item needs the emitter's municipal registration.
    if (TextoFilho(emitente, "IM").isEmpty())
        Rejeita(1501, QStringLiteral("Rejeição: item com ISSQN sem inscrição municipal do emitente"));
    const __int128 aliq = Escala(TextoFilho(iss, "vAliq"), 2);
    // vAliq is a percentage with 2 decimals, so 200 to 500 means 2.00 to 5.00 inclusive.
    if (aliq < 200 || aliq > 500)
        Rejeita(1505, QStringLiteral("Rejeição: alíquota do ISSQN fora da faixa de 2,00 a 5,00"));
    const int natureza = TextoFilho(iss, "cNatOp").toInt();
    if (natureza < 1 || natureza > 8)
        Rejeita(1510, QStringLiteral("Rejeição: natureza da operação do ISSQN inválida"));
    const QString incentivo = TextoFilho(iss, "indIncFisc");
    if (incentivo != QLatin1String("1") && incentivo != QLatin1String("2"))
        Rejeita(1511, QStringLiteral("Rejeição: indicador de incentivo fiscal inválido"));
}

// CST of a PIS or COFINS group: `prefixo` "PIS" or "COFINS", codes in the order Aliq, Qtde, NT, SN, Outr.
void ValidaContribuicao(xmlNode* grupoPai, const QString& prefixo, const QList<int>& codigos) {
    // The group name after the prefix selects the rule: PISAliq gives "Aliq", COFINSOutr gives
    // "Outr".
    xmlNode* g = Filhos(grupoPai).value(0);
    const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(g->name)).mid(prefixo.size());
    const QString cst = TextoFilho(g, "CST");
    // Any name other than Aliq, Qtde, NT or SN falls to the Outr rule, CST 99.
    const bool valido = nome == QLatin1String("Aliq")   ? CST_PIS_ALIQ.contains(cst)
                        : nome == QLatin1String("Qtde") ? cst == QLatin1String("03")
                        : nome == QLatin1String("NT")   ? CST_PIS_NT.contains(cst)
                        : nome == QLatin1String("SN")   ? cst == QLatin1String("49")
                                                        : cst == QLatin1String("99");
    // The name's position picks the rejection code: for PIS, Aliq maps to 1478 and Outr to 1488.
    const int indice = QStringList{QStringLiteral("Aliq"), QStringLiteral("Qtde"), QStringLiteral("NT"),
                                   QStringLiteral("SN"), QStringLiteral("Outr")}
                           .indexOf(nome);
    if (!valido)
        Rejeita(codigos.at(indice), QStringLiteral("Rejeição: CST do %1%2 inválido").arg(prefixo, nome));
}

// Spreads `valor` over the items in proportion to their value; the rounding residue
// goes to the item with the largest share.
void Rateia(QList<Item>& itens, qint64 valor, bool incluiISSQN, qint64 Item::*destino) {
    // Nothing to spread leaves the destination fields at 0.
    if (valor == 0)
        return;
    // Only taking-part items (all of them, or only non-ISSQN ones) form the base; the largest is
    // the first item with the top value, since a tie does not replace it.
    qint64 base = 0;
    Item* maior = nullptr;
    for (Item& i : itens)
        if (incluiISSQN || !i.issqn) {
            base += i.valor;
            if (!maior || i.valor > maior->valor)
                maior = &i;
        }
    // Rejects when the taking-part items sum to zero or less, for example a discount over a sale
    // of ISSQN items only when those are excluded.
    if (base <= 0)
        Rejeita(1998, QStringLiteral("Rejeição: rateio sobre itens sem valor"));
    qint64 distribuido = 0;
    for (Item& i : itens)
        if (incluiISSQN || !i.issqn) {
            // Each share is valor × item value / base, rounded half to even.
            i.*destino = Divide(static_cast<__int128>(i.valor) * valor, base);
            distribuido += i.*destino;
        }
    // The residue keeps the sum exact: 100 over three items of 100 each gives 33 apiece, 99 in
    // all, and the first item receives the remaining 1, ending at 34.
    maior->*destino += valor - distribuido;
}

// PIS/COFINS value of a group with a base: base × rate, or quantity × value per unit.
qint64 ValorContribuicao(xmlNode* g, const char* aliquota) {
    // Quantity base: qBCProd and vAliqProd carry 4 decimals each, 8 together, and dividing by 10^6
    // leaves cents.
    if (Filho(g, "qBCProd"))
        return Divide(Escala(TextoFilho(g, "qBCProd"), 4) * Escala(TextoFilho(g, "vAliqProd"), 4),
                      Potencia(6));
    // Value base: vBC in cents times a 4-decimal rate written as a fraction; vBC 10.00 at 0.0165
    // gives 1000 × 165 = 165000, divided by 10^4 is 16.5, and the tie rounds to the even 16,
    // "0.16".
    if (Filho(g, "vBC"))
        return Divide(Escala(TextoFilho(g, "vBC"), 2) * Escala(TextoFilho(g, aliquota), 4), Potencia(4));
    return -1; // a group without values
}

qint64 CalculaContribuicao(xmlNode* g, const char* aliquota, const char* nomeValor) {
    const qint64 valor = ValorContribuicao(g, aliquota);
    // Groups without a base, such as NT or SN, get no value element and add nothing to the totals.
    if (valor < 0)
        return 0;
    Anexa(g, nomeValor, Centavos(valor));
    return valor;
}

void CalculaImpostos(Item& item, Totais& t) {
    xmlNode* imp = item.imposto;
    xmlNode* pis = Filhos(Filho(imp, "PIS")).value(0);
    xmlNode* cofins = Filhos(Filho(imp, "COFINS")).value(0);
    const qint64 vPIS = CalculaContribuicao(pis, "pPIS", "vPIS");
    const qint64 vCOFINS = CalculaContribuicao(cofins, "pCOFINS", "vCOFINS");
    // PISST and COFINSST are optional and use the same rate field names as the main groups.
    const qint64 vPISST = Filho(imp, "PISST") ? CalculaContribuicao(Filho(imp, "PISST"), "pPIS", "vPIS") : 0;
    const qint64 vCOFINSST =
        Filho(imp, "COFINSST") ? CalculaContribuicao(Filho(imp, "COFINSST"), "pCOFINS", "vCOFINS") : 0;
    if (item.issqn) {
        xmlNode* iss = Filho(imp, "ISSQN");
        // The ISSQN base starts from the item's final value, so it already includes any
        // apportioned discount and surcharge.
        const qint64 vBC = item.vItem - static_cast<qint64>(Escala(TextoFilho(iss, "vDeducISSQN"), 2));
        if (vBC < 0)
            Rejeita(1998, QStringLiteral("Rejeição: dedução do ISSQN maior que o valor do item"));
        // vAliq is a 2-decimal percentage: vBC 10.00 at 5.00 gives 1000 × 500 / 10^4 = 50 cents.
        const qint64 vISSQN =
            Divide(static_cast<__int128>(vBC) * Escala(TextoFilho(iss, "vAliq"), 2), Potencia(4));
        xmlNode* vDeduc = Filho(iss, "vDeducISSQN");
        xmlNode* vAliq = Filho(iss, "vAliq");
        // vBC goes right after vDeducISSQN and vISSQN right after vAliq, inside the entered group.
        xmlAddNextSibling(vDeduc, Novo("vBC", Centavos(vBC)));
        xmlAddNextSibling(vAliq, Novo("vISSQN", Centavos(vISSQN)));
        t.temISSQN = true;
        t.vBCISS += vBC;
        t.vISS += vISSQN;
        t.vPISISS += vPIS;
        t.vCOFINSISS += vCOFINS;
        t.vPISSTISS += vPISST;
        t.vCOFINSSTISS += vCOFINSST;
        // ISSQN items stop here, so none of their values reach ICMSTot.
        return;
    }
    xmlNode* icms = Filhos(Filho(imp, "ICMS")).value(0);
    qint64 vICMS = 0;
    // Only ICMS groups carrying pICMS get a vICMS, computed on vItem with a 2-decimal percentage;
    // other groups add 0.
    if (Filho(icms, "pICMS")) {
        vICMS = Divide(static_cast<__int128>(item.vItem) * Escala(TextoFilho(icms, "pICMS"), 2), Potencia(4));
        Anexa(icms, "vICMS", Centavos(vICMS));
    }
    // Any item without ISSQN makes ICMSTot appear, even when its ICMS is 0.
    t.temICMS = true;
    t.vICMS += vICMS;
    t.vProd += item.vProd;
    t.vDesc += item.vDesc;
    t.vOutro += item.vOutro;
    t.vPIS += vPIS;
    t.vCOFINS += vCOFINS;
    t.vPISST += vPISST;
    t.vCOFINSST += vCOFINSST;
}

// Computed values of the product: vProd after vUnCom, vItem and the apportioned parts
// after the entered values.
void CompletaProduto(const Item& item, bool rateio) {
    xmlAddNextSibling(Filho(item.prod, "vUnCom"), Novo("vProd", Centavos(item.vProd)));
    // vItem follows the last entered value field present: vOutro, else vDesc, else indRegra.
    xmlNode* ultimo = Filho(item.prod, "vOutro")  ? Filho(item.prod, "vOutro")
                      : Filho(item.prod, "vDesc") ? Filho(item.prod, "vDesc")
                                                  : Filho(item.prod, "indRegra");
    ultimo = xmlAddNextSibling(ultimo, Novo("vItem", Centavos(item.vItem)));
    // The apportioned fields are written whenever the input carries DescAcrEntr, even when a share
    // is 0.
    if (rateio) {
        ultimo = xmlAddNextSibling(ultimo, Novo("vRatDesc", Centavos(item.vRatDesc)));
        xmlAddNextSibling(ultimo, Novo("vRatAcr", Centavos(item.vRatAcr)));
    }
}

void ValidaPagamentos(xmlNode* pgto) {
    // Any other cMP, including a non-numeric one that reads as 0, is rejected with 1527.
    static const QSet<int> meios{1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 99};
    for (xmlNode* mp : Filhos(pgto, "MP")) {
        if (!meios.contains(TextoFilho(mp, "cMP").toInt()))
            Rejeita(1527, QStringLiteral("Rejeição: código do meio de pagamento inválido"));
        if (Escala(TextoFilho(mp, "vMP"), 2) <= 0)
            Rejeita(1528, QStringLiteral("Rejeição: valor do meio de pagamento inválido"));
        const QString adm = TextoFilho(mp, "cAdmC");
        // cAdmC is optional; when present it must be 999 or a number from 1 to 34.
        if (!adm.isEmpty() && adm != QLatin1String("999") && (adm.toInt() < 1 || adm.toInt() > 34))
            Rejeita(1535, QStringLiteral("Rejeição: código da credenciadora de cartão inválido"));
    }
}

void RefazEmitente(xmlNode* emitente, const Configuracao& config) {
    // Only these five entered fields survive; the rest comes from the configuration.
    const QString CNPJ = TextoFilho(emitente, "CNPJ"), IE = TextoFilho(emitente, "IE"),
                  IM = TextoFilho(emitente, "IM");
    const QString regimeISSQN = TextoFilho(emitente, "cRegTribISSQN"),
                  rateio = TextoFilho(emitente, "indRatISSQN");
    // Rebuilt in a fixed order: CNPJ, xNome, xFant, enderEmit, IE, IM, cRegTrib, cRegTribISSQN,
    // indRatISSQN, with optional ones left out when empty.
    Esvazia(emitente);
    Anexa(emitente, "CNPJ", CNPJ);
    Anexa(emitente, "xNome", config.xNome);
    if (!config.xFant.isEmpty())
        Anexa(emitente, "xFant", config.xFant);
    xmlNode* ender = xmlNewChild(emitente, nullptr, reinterpret_cast<const xmlChar*>("enderEmit"), nullptr);
    Anexa(ender, "xLgr", config.xLgr);
    Anexa(ender, "nro", config.nro);
    if (!config.xCpl.isEmpty())
        Anexa(ender, "xCpl", config.xCpl);
    Anexa(ender, "xBairro", config.xBairro);
    Anexa(ender, "xMun", config.xMun);
    Anexa(ender, "CEP", config.CEP);
    Anexa(emitente, "IE", IE);
    if (!IM.isEmpty())
        Anexa(emitente, "IM", IM);
    Anexa(emitente, "cRegTrib", QString::number(config.cRegTrib));
    if (!regimeISSQN.isEmpty())
        Anexa(emitente, "cRegTribISSQN", regimeISSQN);
    Anexa(emitente, "indRatISSQN", rateio);
}

void RefazTotal(xmlNode* total, const Totais& t, qint64 vCFe) {
    // DescAcrEntr is detached so Esvazia does not free it, then put back after the computed
    // groups; vCFeLei12741 is saved as text and appended last.
    xmlNode* descAcr = Filho(total, "DescAcrEntr");
    const QString lei = TextoFilho(total, "vCFeLei12741");
    if (descAcr)
        xmlUnlinkNode(descAcr);
    Esvazia(total);
    // Resulting order: ICMSTot when any item has ICMS, vCFe, ISSQNtot when any has ISSQN, then
    // DescAcrEntr and vCFeLei12741.
    if (t.temICMS) {
        xmlNode* icms = xmlNewChild(total, nullptr, reinterpret_cast<const xmlChar*>("ICMSTot"), nullptr);
        for (const auto& [nome, valor] : {std::pair{"vICMS", t.vICMS},
                                          {"vProd", t.vProd},
                                          {"vDesc", t.vDesc},
                                          {"vPIS", t.vPIS},
                                          {"vCOFINS", t.vCOFINS},
                                          {"vPISST", t.vPISST},
                                          {"vCOFINSST", t.vCOFINSST},
                                          {"vOutro", t.vOutro}})
            Anexa(icms, nome, Centavos(valor));
    }
    Anexa(total, "vCFe", Centavos(vCFe));
    if (t.temISSQN) {
        xmlNode* iss = xmlNewChild(total, nullptr, reinterpret_cast<const xmlChar*>("ISSQNtot"), nullptr);
        for (const auto& [nome, valor] : {std::pair{"vBC", t.vBCISS},
                                          {"vISS", t.vISS},
                                          {"vPIS", t.vPISISS},
                                          {"vCOFINS", t.vCOFINSISS},
                                          {"vPISST", t.vPISSTISS},
                                          {"vCOFINSST", t.vCOFINSSTISS}})
            Anexa(iss, nome, Centavos(valor));
    }
    if (descAcr)
        xmlAddChild(total, descAcr);
    if (!lei.isEmpty())
        Anexa(total, "vCFeLei12741", lei);
}

QString MontaChave(int cUF, const QDateTime& agora, const QString& CNPJ, int nserieSAT, int nCFe, int cNF) {
    // 43 digits: cUF 2, yyMM 4, CNPJ 14, model 59 as 2, nserieSAT 9, nCFe 6 and cNF 6; the check
    // digit makes 44. CompletaIde reads parts back by position, so this layout and those offsets
    // must change together.
    const QString chave43 =
        QString::number(cUF).rightJustified(2, u'0') + agora.toString(QStringLiteral("yyMM")) + CNPJ +
        QStringLiteral("59") + QString::number(nserieSAT).rightJustified(9, u'0') +
        QString::number(nCFe).rightJustified(6, u'0') + QString::number(cNF).rightJustified(6, u'0');
    return chave43 + QString::number(FormatoSAT::DigitoChave(chave43));
}

// ide as the SAT completes it: its own fields before CNPJ, the QR signature after signAC.
void CompletaIde(xmlNode* ide, const QString& chave, const Configuracao& config, int nCFe,
                 const QDateTime& agora, const QString& assinaturaQR) {
    // Starting from null, the first field goes to the front of ide and each next one right after
    // the previous, so these nine precede the entered CNPJ in this order.
    xmlNode* ultimo = nullptr;
    const QList<std::pair<const char*, QString>> campos{
        {"cUF", chave.left(2)},
        {"cNF", chave.mid(37, 6)},
        {"mod", QStringLiteral("59")},
        {"nserieSAT", chave.mid(22, 9)},
        {"nCFe", QString::number(nCFe).rightJustified(6, u'0')},
        {"dEmi", agora.toString(QStringLiteral("yyyyMMdd"))},
        {"hEmi", agora.toString(QStringLiteral("HHmmss"))},
        {"cDV", chave.right(1)},
        {"tpAmb", QString::number(config.tpAmb)}};
    for (const auto& [nome, valor] : campos)
        ultimo = InsereDepois(ide, ultimo, nome, valor);
    xmlAddNextSibling(Filho(ide, "signAC"), Novo("assinaturaQRCODE", assinaturaQR));
}

QString DocumentoDest(xmlNode* inf) {
    xmlNode* dest = Filho(inf, "dest");
    return Filho(dest, "CNPJ") ? TextoFilho(dest, "CNPJ") : TextoFilho(dest, "CPF");
}

Documento Finaliza(Doc& doc, xmlNode* inf, const QString& chave, const Estado& estado,
                   const Configuracao& config, int nCFe, const QDateTime& agora, qint64 vCFe) {
    Documento d;
    d.chave = chave;
    d.vCFeCentavos = vCFe;
    d.documentoDest = DocumentoDest(inf);
    // The QR signature covers key, emission date and time, total and buyer document joined by '|';
    // the same value goes into ide.
    d.assinaturaQRCODE = AssinaBase64(
        QStringList{chave, agora.toString(QStringLiteral("yyyyMMddHHmmss")), Centavos(vCFe), d.documentoDest}
            .join(u'|')
            .toUtf8());
    CompletaIde(Filho(inf, "ide"), chave, config, nCFe, agora, d.assinaturaQRCODE);
    xmlSetProp(inf, reinterpret_cast<const xmlChar*>("Id"),
               reinterpret_cast<const xmlChar*>(("CFe" + chave).toUtf8().constData()));
    xmlSetProp(inf, reinterpret_cast<const xmlChar*>("versao"), reinterpret_cast<const xmlChar*>("0.08"));
    // Registers the Id attribute as an XML ID of the document so libxml can find the element by
    // that value; this must happen before AssinaXml.
    xmlAddID(nullptr, doc.get(), reinterpret_cast<const xmlChar*>(("CFe" + chave).toUtf8().constData()),
             xmlHasProp(inf, reinterpret_cast<const xmlChar*>("Id")));
    // Signing is the last change to the tree; an edit after it would not be covered by the
    // signature.
    AssinaXml(doc.get(), inf, QStringLiteral("CFe") + chave, estado.certificadoPem);
    d.xml = Serializa(doc.get());
    return d;
}

} // namespace

QString Centavos(qint64 valor) {
    // Whole units, then the remainder padded to two digits: 1234 gives "12.34" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(valor / 100).arg(valor % 100, 2, 10, QLatin1Char('0'));
}

Documento EmiteVenda(const QByteArray& dadosVenda, const Estado& estado, const Configuracao& config, int nCFe,
                     const QDateTime& agora) {
    // This first parse only reads the root and its version, which pick the schema.
    Doc doc(xmlReadMemory(dadosVenda.constData(), dadosVenda.size(), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        Rejeita(1999, QStringLiteral("Rejeição: arquivo XML mal formado"));
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const QString versao = Atributo(Filho(raiz, "infCFe"), "versaoDadosEnt");
    if (!Nome(raiz, "CFe") || (versao != QLatin1String("0.07") && versao != QLatin1String("0.08")))
        Rejeita(1004, QStringLiteral("Rejeição: versão do leiaute do arquivo de entrada inválida"));
    // Reparses and validates against the version's schema, emissao_cfe_0008.xsd for 0.08; the
    // first tree is freed when doc is replaced.
    doc = LeEValida(dadosVenda, QStringLiteral("emissao_cfe_00%1.xsd").arg(versao.right(2)));
    xmlNode* inf = Filho(xmlDocGetRootElement(doc.get()), "infCFe");

    ValidaEmitente(inf, estado);
    ValidaDestinatario(inf);
    QList<Item> itens;
    for (xmlNode* det : Filhos(inf, "det")) {
        Item item{det, Filho(det, "prod"), Filho(det, "imposto")};
        // Items must be numbered 1, 2, 3 in document order.
        if (Atributo(det, "nItem").toInt() != itens.size() + 1)
            Rejeita(1019, QStringLiteral("Rejeição: numeração dos itens não é sequencial crescente"));
        ValidaProduto(item);
        item.issqn = Filho(item.imposto, "ISSQN") != nullptr;
        if (item.issqn)
            ValidaISSQN(Filho(item.imposto, "ISSQN"), Filho(inf, "emit"));
        else
            ValidaICMS(Filho(item.imposto, "ICMS"));
        // Each list holds the rejection codes for Aliq, Qtde, NT, SN and Outr, in that order.
        ValidaContribuicao(Filho(item.imposto, "PIS"), QStringLiteral("PIS"), {1478, 1482, 1486, 1487, 1488});
        ValidaContribuicao(Filho(item.imposto, "COFINS"), QStringLiteral("COFINS"),
                           {1490, 1494, 1498, 1499, 1500});
        itens.append(item);
    }
    xmlNode* pgto = Filho(inf, "pgto");
    ValidaPagamentos(pgto);

    // Without DescAcrEntr both values read as 0 and Rateia does nothing.
    xmlNode* descAcr = Filho(Filho(inf, "total"), "DescAcrEntr");
    // With indRatISSQN N the subtotal discount is spread over ICMS items only; the surcharge
    // always goes over all items.
    const bool rateiaISSQN = TextoFilho(Filho(inf, "emit"), "indRatISSQN") == QLatin1String("S");
    Rateia(itens, static_cast<qint64>(Escala(TextoFilho(descAcr, "vDescSubtot"), 2)), rateiaISSQN,
           &Item::vRatDesc);
    Rateia(itens, static_cast<qint64>(Escala(TextoFilho(descAcr, "vAcresSubtot"), 2)), true, &Item::vRatAcr);
    Totais totais;
    qint64 vCFe = 0;
    for (Item& item : itens) {
        // vItem must be set before CompletaProduto and CalculaImpostos, which both read it.
        item.vItem = item.valor - item.vRatDesc + item.vRatAcr;
        if (item.vItem < 0)
            Rejeita(1998, QStringLiteral("Rejeição: dados do CF-e resultariam em valores negativos"));
        CompletaProduto(item, descAcr != nullptr);
        CalculaImpostos(item, totais);
        vCFe += item.vItem;
    }
    qint64 pago = 0;
    for (xmlNode* mp : Filhos(pgto, "MP"))
        pago += static_cast<qint64>(Escala(TextoFilho(mp, "vMP"), 2));
    if (vCFe > pago)
        Rejeita(1408,
                QStringLiteral("Rejeição: valor total do CF-e maior que a soma dos meios de pagamento"));
    if (vCFe > config.limiteCentavos)
        Rejeita(1409, QStringLiteral("Rejeição: valor total do CF-e acima do limite permitido"));
    // Checked only when an earlier document exists; an equal date and time passes.
    if (estado.ultimoDocumentoDataHora.isValid() && agora < estado.ultimoDocumentoDataHora)
        Rejeita(1258, QStringLiteral("Rejeição: data/hora anterior à do último CF-e emitido"));

    // The tree is changed only after every check has passed.
    RefazEmitente(Filho(inf, "emit"), config);
    RefazTotal(Filho(inf, "total"), totais, vCFe);
    // Never negative, because vCFe ≤ pago was checked above.
    Anexa(pgto, "vTroco", Centavos(pago - vCFe));
    xmlSetProp(inf, reinterpret_cast<const xmlChar*>("versaoSB"),
               reinterpret_cast<const xmlChar*>(config.versaoSB.toUtf8().constData()));
    // cNF is random in 0..999999, six digits once padded in the key.
    const int cNF = QRandomGenerator::global()->bounded(1000000);
    const QString chave = MontaChave(estado.cUF, agora, estado.CNPJ, config.nserieSAT, nCFe, cNF);
    return Finaliza(doc, inf, chave, estado, config, nCFe, agora, vCFe);
}

Documento EmiteCancelamento(const QString& chave, const QByteArray& dadosCancelamento, const Estado& estado,
                            const Configuracao& config, int nCFe, const QDateTime& agora) {
    Doc doc = LeEValida(dadosCancelamento, QStringLiteral("cancelamento_0008.xsd"));
    xmlNode* inf = Filho(xmlDocGetRootElement(doc.get()), "infCFe");
    xmlNode* ide = Filho(inf, "ide");
    // Same AC association check as a sale: code 0 with function error 004.
    if (TextoFilho(ide, "CNPJ") != estado.CNPJSoftwareHouse || TextoFilho(ide, "signAC") != estado.signAC)
        throw Rejeicao{0, QStringLiteral("Vinculação do AC não confere"), 4};
    const QString chCanc = Atributo(inf, "chCanc");
    // The attribute must equal the key given to the call, and everything after its first three
    // characters must equal the last sale's 44-digit key, so only the most recent sale can be
    // cancelled.
    if (chCanc != chave || chCanc.mid(3) != estado.ultimaChave)
        Rejeita(1412, QStringLiteral("Rejeição: o CF-e informado não é o último emitido por este SAT"));
    if (estado.ultimaVendaCancelada)
        Rejeita(1218, QStringLiteral("Rejeição: CF-e já cancelado"));

    // The sale's own document gives the buyer, the total and the original date and time.
    const QByteArray xmlVenda = QByteArray::fromBase64(estado.ultimaVendaXml.toLatin1());
    Doc venda(xmlReadMemory(xmlVenda.constData(), xmlVenda.size(), nullptr, nullptr, XML_PARSE_NONET));
    xmlNode* infVenda = Filho(xmlDocGetRootElement(venda.get()), "infCFe");
    xmlNode* ideVenda = Filho(infVenda, "ide");
    const QDateTime emissao = QDateTime::fromString(
        TextoFilho(ideVenda, "dEmi") + TextoFilho(ideVenda, "hEmi"), QStringLiteral("yyyyMMddHHmmss"));
    // More than 1800 seconds after the sale is refused; exactly 30 minutes is still accepted.
    if (emissao.secsTo(agora) > 30 * 60)
        Rejeita(1412, QStringLiteral("Rejeição: cancelamento fora do prazo de 30 minutos após a venda"));
    if (agora < estado.ultimoDocumentoDataHora)
        Rejeita(1258, QStringLiteral("Rejeição: data/hora anterior à do último CF-e emitido"));
    // The cancellation repeats the sale's total, read back into cents.
    const qint64 vCFe = static_cast<qint64>(Escala(TextoFilho(Filho(infVenda, "total"), "vCFe"), 2));

    xmlNodePtr dEmi = Novo("dEmi", TextoFilho(ideVenda, "dEmi"));
    // dEmi then hEmi of the sale are placed before ide.
    xmlAddPrevSibling(ide, dEmi);
    xmlAddPrevSibling(ide, Novo("hEmi", TextoFilho(ideVenda, "hEmi")));
    xmlNode* emitente = Filho(inf, "emit");
    // Emitter fields come from the sale except cRegTrib, cRegTribISSQN, indRatISSQN and xFant; the
    // buyer copies all but xNome.
    for (xmlNode* no : Filhos(Filho(infVenda, "emit")))
        if (!Nome(no, "cRegTrib") && !Nome(no, "cRegTribISSQN") && !Nome(no, "indRatISSQN") &&
            !Nome(no, "xFant"))
            xmlAddChild(emitente, xmlCopyNode(no, 1));
    xmlNode* dest = Filho(inf, "dest");
    for (xmlNode* no : Filhos(Filho(infVenda, "dest")))
        if (!Nome(no, "xNome"))
            xmlAddChild(dest, xmlCopyNode(no, 1));
    Anexa(Filho(inf, "total"), "vCFe", Centavos(vCFe));
    // Any infAdic in the input is dropped from the cancellation.
    if (xmlNode* adic = Filho(inf, "infAdic")) {
        xmlUnlinkNode(adic);
        xmlFreeNode(adic);
    }
    const int cNF = QRandomGenerator::global()->bounded(1000000);
    // A new key with this document's nCFe and date; the sale's key remains only in chCanc.
    const QString novaChave = MontaChave(estado.cUF, agora, estado.CNPJ, config.nserieSAT, nCFe, cNF);
    return Finaliza(doc, inf, novaChave, estado, config, nCFe, agora, vCFe);
}

} // namespace Emulador
