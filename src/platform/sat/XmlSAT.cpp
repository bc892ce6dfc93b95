/*
 * Reads SAT XML through libxml2 into a Documento that frees itself, and looks up child elements,
 * their text, numbers and attributes. Escritor writes compact XML, passing free text through Limpa
 * and formatting decimals before each element is written. The readers accept null nodes at every
 * step, so a chain of lookups through absent elements ends in empty text.
 */
#include "platform/sat/XmlSAT.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/FormatoSAT.h"

#include <cmath>
#include <libxml/parser.h>

namespace XmlSAT {

Documento Le(const QByteArray& xml) {
    // NONET refuses network fetches, and NOERROR and NOWARNING keep libxml2 from printing its
    // reports.
    return Documento(xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Compares the element's local name without any namespace prefix; text, comment and other node
// types never match.
bool Nome(const xmlNode* no, const char* nome) {
    return no && no->type == XML_ELEMENT_NODE &&
           xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

xmlNode* Filho(const xmlNode* pai, const char* nome) {
    if (!pai)
        return nullptr;
    // Only direct children are searched, and the first match in document order wins.
    for (xmlNode* no = pai->children; no; no = no->next)
        if (Nome(no, nome))
            return no;
    return nullptr;
}

QString Texto(const xmlNode* no) {
    if (!no)
        return {};
    xmlChar* conteudo = xmlNodeGetContent(no);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(conteudo));
    xmlFree(conteudo);
    return texto;
}

QString TextoFilho(const xmlNode* pai, const char* nome) {
    return Texto(Filho(pai, nome)).trimmed();
}

double DecimalFilho(const xmlNode* pai, const char* nome) {
    return FormatoSAT::LeDecimal(TextoFilho(pai, nome));
}

int InteiroFilho(const xmlNode* pai, const char* nome) {
    // Missing or non-numeric text gives 0, as QString::toInt does.
    return TextoFilho(pai, nome).toInt();
}

QString Atributo(const xmlNode* no, const char* nome) {
    if (!no)
        return {};
    xmlChar* valor = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(valor));
    xmlFree(valor);
    return texto;
}

QString Limpa(const QString& valor, int tamanhoMaximo) {
    QString limpo;
    limpo.reserve(valor.size());
    // Drops control characters below U+0020 except newline, carriage return and tab.
    for (QChar c : valor)
        if (c.unicode() >= 0x20 || c == u'\n' || c == u'\r' || c == u'\t')
            limpo += c;
    limpo = limpo.trimmed();
    if (tamanhoMaximo > 0 && limpo.size() > tamanhoMaximo)
        limpo = limpo.left(tamanhoMaximo).trimmed();
    return limpo;
}

// m_w is bound to m_xml, which is declared first and so is already constructed.
Escritor::Escritor() : m_w(&m_xml) {
    m_w.setAutoFormatting(false);
}

void Escritor::Texto(const QString& nome, const QString& valor, int tamanhoMaximo) {
    m_w.writeTextElement(nome, Limpa(valor, tamanhoMaximo));
}

void Escritor::Opcional(const QString& nome, const QString& valor, int tamanhoMaximo) {
    const QString limpo = Limpa(valor, tamanhoMaximo);
    if (!limpo.isEmpty())
        m_w.writeTextElement(nome, limpo);
}

void Escritor::Decimal(const QString& nome, double valor, int casas, int digitosInteiros) {
    QString texto = FormatoSAT::Decimal(valor, casas);
    // E.g. "-0.00" has size 5 and three zeros (5 - 2), so the sign is dropped and "0.00" is
    // written.
    if (texto.startsWith(u'-') && texto.count(u'0') == texto.size() - 2) // a rounding residue such as -0.00
        texto.remove(0, 1);
    if (!std::isfinite(valor) || texto.startsWith(u'-'))
        throw ErroSAT(QStringLiteral("Valor inválido em %1: %2").arg(nome, texto));
    // Pads with zeros on the left to integer digits plus decimals plus the point: digitosInteiros
    // 3 and casas 2 turn "5.00" into "005.00".
    if (digitosInteiros > 0)
        texto = texto.rightJustified(digitosInteiros + casas + 1, u'0');
    m_w.writeTextElement(nome, texto);
}

QByteArray Escritor::Resultado() {
    return m_xml;
}

} // namespace XmlSAT
