/*
 * Validates data-entry XML against the CF-e schemas with libxml2. The schema file is chosen by
 * layout version and read from disk. Its pattern anchors are stripped in memory, and the schema is
 * compiled and checked against the parsed document. A single callback turns every libxml2 error
 * into one line of the returned list. The libxml2 schema objects are owned by unique_ptrs with the
 * Libera deleter, so they are freed on every exit, including the throw.
 */
#include "platform/sat/EsquemaCFe.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/XmlSAT.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <libxml/xmlschemas.h>
#include <memory>

namespace EsquemaCFe {

namespace {

// The version becomes a four-digit number of hundredths: 0.08 gives 8, padded to "0008". qRound
// absorbs the floating-point error of the multiplication.
QString Versao(double versao) {
    return QString::number(qRound(versao * 100)).rightJustified(4, u'0');
}

// The callback for libxml2 structured errors; destino is the QStringList that was registered with
// the parser or validator.
void Coleta(void* destino, xmlError* erro) {
    auto* lista = static_cast<QStringList*>(destino);
    QString texto = QString::fromUtf8(erro->message).trimmed();
    if (erro->line > 0)
        texto = QStringLiteral("linha %1: %2").arg(erro->line).arg(texto);
    lista->append(texto);
}

struct Libera {
    void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
    void operator()(xmlSchemaValidCtxt* v) const { xmlSchemaFreeValidCtxt(v); }
};

} // namespace

QString ArquivoVenda(const QString& pasta, double versaoDadosEnt) {
    return QDir(pasta).filePath(QStringLiteral("emissao_cfe_%1.xsd").arg(Versao(versaoDadosEnt)));
}

QString ArquivoCancelamento(const QString& pasta, double versaoDadosEnt) {
    // Layouts below 0.08 use the 0006 cancellation schema and all others 0008. The small epsilon
    // keeps an inexactly stored 0.08 on 0008.
    const QString versao = versaoDadosEnt < 0.08 - 1e-9 ? QStringLiteral("0006") : QStringLiteral("0008");
    return QDir(pasta).filePath(QStringLiteral("cancelamento_%1.xsd").arg(versao));
}

// Rebuilds the schema text: each xs:pattern value is split on '|', and each alternative loses a
// leading ^ and an unescaped trailing $. For example "^[0-9]{3}$|^ABC$" becomes "[0-9]{3}|ABC".
QByteArray SemAncoras(const QByteArray& xsd) {
    static const QRegularExpression padrao(QStringLiteral("(<xs:pattern\\s+value=\")([^\"]*)(\")"));
    QString texto = QString::fromUtf8(xsd);
    QString resultado;
    qsizetype inicio = 0;
    for (const QRegularExpressionMatch& m : padrao.globalMatch(texto)) {
        QStringList alternativas = m.captured(2).split(u'|');
        for (QString& a : alternativas) {
            if (a.startsWith(u'^'))
                a.remove(0, 1);
            // A trailing "\$" is an escaped literal dollar and is kept.
            if (a.endsWith(u'$') && !a.endsWith(QLatin1String("\\$")))
                a.chop(1);
        }
        // The text between matches is copied unchanged, and only the value capture is replaced.
        resultado += texto.mid(inicio, m.capturedStart(2) - inicio) + alternativas.join(u'|');
        inicio = m.capturedEnd(2);
    }
    // Copies everything after the last pattern, or the whole text when there were none.
    resultado += texto.mid(inicio);
    return resultado.toUtf8();
}

QStringList ValidaSchema(const QByteArray& xml, const QByteArray& schema, const QString& nomeSchema) {
    xmlInitParser();
    const QByteArray semAncoras = SemAncoras(schema);
    QStringList erros;
    std::unique_ptr<xmlSchemaParserCtxt, Libera> parser(
        xmlSchemaNewMemParserCtxt(semAncoras.constData(), semAncoras.size()));
    // Errors are collected while the schema is parsed, so the exception below can list why it was
    // rejected.
    xmlSchemaSetParserStructuredErrors(parser.get(), Coleta, &erros);
    // A null parser context yields a null schema, which falls into the same exception.
    std::unique_ptr<xmlSchema, Libera> esquema(parser ? xmlSchemaParse(parser.get()) : nullptr);
    if (!esquema)
        throw ErroSAT(QStringLiteral("Schema inválido %1: %2").arg(nomeSchema, erros.join(u'\n')));

    const XmlSAT::Documento doc = XmlSAT::Le(xml);
    // A document that cannot be parsed is reported as a complaint, not thrown, because the schema
    // itself was usable.
    if (!doc)
        return {QStringLiteral("O XML não está bem formado.")};
    std::unique_ptr<xmlSchemaValidCtxt, Libera> validador(xmlSchemaNewValidCtxt(esquema.get()));
    xmlSchemaSetValidStructuredErrors(validador.get(), Coleta, &erros);
    // A failed validation that produced no messages still gets one line, so a non-empty list is
    // the only sign of failure.
    if (xmlSchemaValidateDoc(validador.get(), doc.get()) != 0 && erros.isEmpty())
        erros.append(QStringLiteral("O XML não confere com o schema %1.").arg(nomeSchema));
    return erros;
}

QStringList Valida(const QByteArray& xml, const QString& arquivoSchema) {
    QFile arquivo(arquivoSchema);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroSAT(QStringLiteral("Schema do CF-e não encontrado: %1").arg(arquivoSchema));
    // Only the file name, not the folder, is passed on for use in messages.
    return ValidaSchema(xml, arquivo.readAll(), QFileInfo(arquivoSchema).fileName());
}

} // namespace EsquemaCFe
