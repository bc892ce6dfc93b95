/*
 * Prepares and applies the NF-e XSD schemas with libxml2. Prepara copies the carried schema files
 * into a working folder through AplicaSobreposicao, which rewrites the listed patterns of the
 * named files and refuses a file whose pattern is gone. Escolhe decides between a downloaded
 * package and those prepared copies. Compila parses a schema once per absolute path under a mutex
 * and keeps it in a process-wide cache; Confere uses it to test a folder and Valida uses it before
 * checking a document. Coleta turns the libxml2 errors of both steps into text lines.
 */
#include "platform/nfe/EsquemaNFe.h"

#include "platform/nfe/ErroNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <memory>
#include <mutex>

namespace EsquemaNFe {

namespace {

// One textual replacement: in the file named `arquivo`, every occurrence of `de` becomes `para`,
// and AplicaSobreposicao requires `de` to be present.
struct Troca {
    const char* arquivo;
    const char* de;
    const char* para;
};

// Key: cUF(2) AAMM(4) CNPJ(14) mod serie nNF tpEmis cNF cDV (26).
// clang-format off
const Troca Sobreposicao[] = {
    {"tiposBasico_v4.00.xsd", R"(<xs:pattern value="[0-9]{14}"/>)", R"(<xs:pattern value="[A-Z0-9]{12}[0-9]{2}"/>)"},
    {"tiposBasico_v4.00.xsd", R"(<xs:pattern value="[0-9]{0}|[0-9]{14}"/>)", R"(<xs:pattern value="[0-9]{0}|[A-Z0-9]{12}[0-9]{2}"/>)"},
    {"tiposBasico_v4.00.xsd", R"(<xs:pattern value="[0-9]{44}"/>)", R"(<xs:pattern value="[0-9]{6}[A-Z0-9]{12}[0-9]{26}"/>)"},
    {"tiposBasico_v1.03.xsd", R"(<xs:pattern value="[0-9]{14}"/>)", R"(<xs:pattern value="[A-Z0-9]{12}[0-9]{2}"/>)"},
    {"tiposBasico_v1.03.xsd", R"(<xs:pattern value="[0-9]{0}|[0-9]{14}"/>)", R"(<xs:pattern value="[0-9]{0}|[A-Z0-9]{12}[0-9]{2}"/>)"},
    {"tiposBasico_v1.03.xsd", R"(<xs:pattern value="[0-9]{44}"/>)", R"(<xs:pattern value="[0-9]{6}[A-Z0-9]{12}[0-9]{26}"/>)"},
    {"leiauteNFe_v4.00.xsd", R"(<xs:pattern value="NFe[0-9]{44}"/>)", R"(<xs:pattern value="NFe[0-9]{6}[A-Z0-9]{12}[0-9]{26}"/>)"},
    {"leiauteNFe_v4.00.xsd", R"(\?p=([0-9]{34})", R"(\?p=([0-9]{6}[A-Z0-9]{12}[0-9]{16})"},
    {"leiauteNFe_v4.00.xsd", R"(\|(([0-9]{3,14})?)\|)", R"(\|(([A-Z0-9]{3,14})?)\|)"},
    {"leiauteEventoCancNFe_v1.00.xsd", R"(<xs:pattern value="ID[0-9]{52}"/>)", R"(<xs:pattern value="ID[0-9]{12}[A-Z0-9]{12}[0-9]{28}"/>)"},
    {"leiauteInutNFe_v4.00.xsd", R"(<xs:pattern value="ID[0-9]{41}"/>)", R"(<xs:pattern value="ID[0-9]{4}[A-Z0-9]{12}[0-9]{25}"/>)"},
};
// clang-format on

void Coleta(void* destino, xmlError* erro) {
    // Structured-error callback for both schema parsing and validation; `destino` is the
    // QStringList registered with the context. When the error names an element, that element's
    // local name leads the text, so a complaint about <CNPJ> reads "CNPJ: <message>".
    auto* lista = static_cast<QStringList*>(destino);
    QString texto = QString::fromUtf8(erro->message).trimmed();
    const auto* no = static_cast<const xmlNode*>(erro->node);
    if (no && no->type == XML_ELEMENT_NODE)
        texto =
            QStringLiteral("%1: %2").arg(QString::fromUtf8(reinterpret_cast<const char*>(no->name)), texto);
    lista->append(texto);
}

// Deleter overloads, so each unique_ptr below frees its libxml2 object with the matching free
// function when the scope ends, including when an exception is thrown.
struct Libera {
    void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
    void operator()(xmlSchemaValidCtxt* v) const { xmlSchemaFreeValidCtxt(v); }
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

std::mutex g_mutex;
// Compiled schemas keyed by absolute path and guarded by g_mutex. Entries are never freed, so the
// pointers Compila returns stay valid for the program's life.
QHash<QString, xmlSchema*> g_esquemas; // kept for the life of the program

xmlSchema* Compila(const QString& arquivo) {
    // The lock covers the lookup, the parse and the insert, so two threads asking for the same
    // file do not both compile it.
    std::lock_guard trava(g_mutex);
    // Relative and absolute spellings of one file share one cache entry.
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    if (xmlSchema* s = g_esquemas.value(caminho))
        return s;
    if (!QFileInfo::exists(caminho))
        throw ErroNFe(QStringLiteral("Schema da NF-e não encontrado: %1").arg(caminho));
    xmlInitParser();
    QStringList erros;
    std::unique_ptr<xmlSchemaParserCtxt, Libera> parser(xmlSchemaNewParserCtxt(QFile::encodeName(caminho)));
    xmlSchemaSetParserStructuredErrors(parser.get(), Coleta, &erros);
    xmlSchema* esquema = parser ? xmlSchemaParse(parser.get()) : nullptr;
    // A failed compile is not cached, so the next call reads the file again; the collected libxml2
    // messages, one per line, explain the failure.
    if (!esquema)
        throw ErroNFe(QStringLiteral("Schema inválido %1: %2").arg(caminho, erros.join(u'\n')));
    g_esquemas.insert(caminho, esquema);
    return esquema;
}

} // namespace

// Applies, in table order, every row whose file name matches exactly; a file with no row comes
// back unchanged. Each row must still find its `de` text, so a changed official file, or a text
// already overlaid, throws instead of keeping a narrow pattern. replace changes every occurrence,
// not only the first.
QByteArray AplicaSobreposicao(const QString& nomeArquivo, const QByteArray& xsd) {
    QByteArray texto = xsd;
    for (const Troca& t : Sobreposicao) {
        if (nomeArquivo != QLatin1String(t.arquivo))
            continue;
        if (!texto.contains(t.de))
            throw ErroNFe(QStringLiteral("O schema %1 mudou: o padrão %2 não foi encontrado.")
                              .arg(nomeArquivo, QString::fromUtf8(t.de)));
        texto.replace(t.de, t.para);
    }
    return texto;
}

// Copies only the *.xsd files directly inside `origem`, each through the overlay; a source with no
// schema is an error.
void Prepara(const QString& origem, const QString& destino) {
    if (!QDir().mkpath(destino))
        throw ErroNFe(QStringLiteral("Não foi possível criar a pasta dos schemas: %1").arg(destino));
    const QStringList arquivos = QDir(origem).entryList({QStringLiteral("*.xsd")}, QDir::Files);
    if (arquivos.isEmpty())
        throw ErroNFe(QStringLiteral("Nenhum schema da NF-e em %1").arg(origem));
    for (const QString& nome : arquivos) {
        QFile entrada(QDir(origem).filePath(nome));
        if (!entrada.open(QIODevice::ReadOnly))
            throw ErroNFe(QStringLiteral("Não foi possível ler o schema %1").arg(entrada.fileName()));
        const QByteArray texto = AplicaSobreposicao(nome, entrada.readAll());
        const QString caminho = QDir(destino).filePath(nome);
        QFile atual(caminho);
        // A destination file that already holds the same text is left untouched, so repeated calls
        // do not rewrite the folder.
        if (atual.open(QIODevice::ReadOnly) && atual.readAll() == texto)
            continue;
        atual.close();
        QFile saida(caminho);
        // Truncate drops any older content; a short write counts as a failure.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(texto) != texto.size())
            throw ErroNFe(QStringLiteral("Não foi possível gravar o schema %1").arg(caminho));
    }
}

// Compiling the entry schema also resolves everything it includes. A success leaves the schema
// cached, so a later Valida on the same path reuses it. The ErroNFe text is returned instead of
// thrown.
QString Confere(const QString& pasta) {
    try {
        Compila(QDir(pasta).filePath(QStringLiteral("nfe_v4.00.xsd")));
        return {};
    } catch (const ErroNFe& erro) {
        return QString::fromUtf8(erro.what());
    }
}

// There are three outcomes. If `pasta` has xsd.zip and compiles, it is returned and nothing is
// written. If it has xsd.zip but fails, the reason goes to `aviso` and the carried schemas are
// prepared in `reserva`. Without xsd.zip, they are prepared in `pasta` itself.
QString Escolhe(const QString& pasta, const QString& origem, const QString& reserva, QString* aviso) {
    QString destino = pasta;
    if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("xsd.zip")))) {
        const QString problema = Confere(pasta);
        if (problema.isEmpty())
            return pasta;
        if (aviso)
            *aviso = problema;
        destino = reserva;
    }
    Prepara(origem, destino);
    return destino;
}

// Problems with the schema throw from Compila, while problems with the document come back as
// lines. XML_PARSE_NONET keeps the parser from fetching anything over the network.
QStringList Valida(const QByteArray& xml, const QString& arquivoSchema) {
    xmlSchema* esquema = Compila(arquivoSchema);
    std::unique_ptr<xmlDoc, Libera> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc)
        return {QStringLiteral("O XML não está bem formado.")};
    QStringList erros;
    std::unique_ptr<xmlSchemaValidCtxt, Libera> validador(xmlSchemaNewValidCtxt(esquema));
    xmlSchemaSetValidStructuredErrors(validador.get(), Coleta, &erros);
    // xmlSchemaValidateDoc answers 0 only when the document is valid. A non-zero result with no
    // collected message still yields one line, so an empty list means the document passed.
    if (xmlSchemaValidateDoc(validador.get(), doc.get()) != 0 && erros.isEmpty())
        erros.append(
            QStringLiteral("O XML não confere com o schema %1.").arg(QFileInfo(arquivoSchema).fileName()));
    return erros;
}

} // namespace EsquemaNFe
