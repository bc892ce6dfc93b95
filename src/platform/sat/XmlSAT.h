#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>
#include <libxml/tree.h>
#include <memory>

// Small helpers over libxml2 (reading) and QXmlStreamWriter (writing) shared by the CF-e,
// the cancellation and the integrator envelope.
namespace XmlSAT {

struct LiberaDoc {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Documento = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses without network access nor entity expansion; nullptr when not well-formed.
Documento Le(const QByteArray& xml);

xmlNode* Filho(const xmlNode* pai, const char* nome);
QString Texto(const xmlNode* no);
QString TextoFilho(const xmlNode* pai, const char* nome);
double DecimalFilho(const xmlNode* pai, const char* nome);
int InteiroFilho(const xmlNode* pai, const char* nome);
QString Atributo(const xmlNode* no, const char* nome);
bool Nome(const xmlNode* no, const char* nome);

// Writer of compact data-entry XML: free texts are trimmed, cleared of control
// characters and cut at the field's length; numbers refuse negative values.
class Escritor {
public:
    Escritor();
    QXmlStreamWriter& w() { return m_w; }
    void Texto(const QString& nome, const QString& valor, int tamanhoMaximo = 0);    // always written
    void Opcional(const QString& nome, const QString& valor, int tamanhoMaximo = 0); // only when filled
    void Decimal(const QString& nome, double valor, int casas, int digitosInteiros = 0);
    QByteArray Resultado();

private:
    QByteArray m_xml;
    QXmlStreamWriter m_w;
};

QString Limpa(const QString& valor, int tamanhoMaximo = 0);

} // namespace XmlSAT
