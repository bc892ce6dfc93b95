/*
 * Sends SAT calls to the MF-e integrator by file exchange. Each call is wrapped in an Integrador
 * XML envelope identified by its session number, the first parameter. The envelope is moved whole
 * into the input folder, and the output folder is then polled every 100 ms for a file carrying the
 * same identifier. A matched answer file is deleted after reading. On timeout the request file is
 * removed and ErroSAT is thrown. Executa blocks the calling thread for up to m_timeoutMs.
 */
#include "platform/sat/IntegradorMFe.h"

#include "platform/sat/ErroSAT.h"
#include "platform/sat/XmlSAT.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

namespace {

// The method names of the integrator follow the SAT functions, except the query of the device.
QString NomeMetodo(FuncaoSAT funcao) {
    return funcao == FuncaoSAT::ConsultarSAT ? QStringLiteral("ConsultarMFe") : NomeFuncaoSAT(funcao);
}

// Searches depth-first through no, its following siblings and all their descendants, and returns
// the first element with that name.
const xmlNode* Procura(const xmlNode* no, const char* nome) {
    for (; no; no = no->next) {
        if (XmlSAT::Nome(no, nome))
            return no;
        if (const xmlNode* achado = Procura(no->children, nome))
            return achado;
    }
    return nullptr;
}

} // namespace

IntegradorMFe::IntegradorMFe(const QString& pastaInput, const QString& pastaOutput, int timeoutMs)
    : m_pastaInput(pastaInput), m_pastaOutput(pastaOutput), m_timeoutMs(timeoutMs) {
    // Both folders must exist when the object is built, so Executa never starts against a missing
    // folder.
    if (!QDir(pastaInput).exists() || !QDir(pastaOutput).exists())
        throw ErroSAT(
            QStringLiteral("Pastas do Integrador MF-e não encontradas: %1, %2").arg(pastaInput, pastaOutput));
}

QByteArray IntegradorMFe::Envelope(const ChamadaSAT& chamada, const QString& identificador) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Integrador"));
    w.writeStartElement(QStringLiteral("Identificador"));
    w.writeTextElement(QStringLiteral("Valor"), identificador);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Componente"));
    w.writeAttribute(QStringLiteral("Nome"), QStringLiteral("MF-e"));
    w.writeStartElement(QStringLiteral("Metodo"));
    w.writeAttribute(QStringLiteral("Nome"), NomeMetodo(chamada.funcao));
    w.writeStartElement(QStringLiteral("Parametros"));
    for (const ChamadaSAT::Parametro& p : chamada.parametros) {
        w.writeStartElement(QStringLiteral("Parametro"));
        w.writeTextElement(QStringLiteral("Nome"), p.nome);
        w.writeStartElement(QStringLiteral("Valor"));
        // Byte-array parameters holding markup, such as the CF-e XML, go as CDATA so the inner
        // document keeps its text; everything else is written as escaped characters.
        if (p.valor.typeId() == QMetaType::QByteArray && p.valor.toByteArray().contains('<'))
            w.writeCDATA(QString::fromUtf8(p.valor.toByteArray()));
        else
            w.writeCharacters(p.valor.toString());
        w.writeEndElement();
        w.writeEndElement();
    }
    // writeEndDocument closes Parametros, Metodo, Componente and Integrador, which are still open
    // here.
    w.writeEndDocument();
    return xml;
}

QString IntegradorMFe::Executa(const ChamadaSAT& chamada) {
    ChamadaSAT envio = chamada;
    // Sales send one more parameter, nrDocumento, repeating the session number; the caller's call
    // is left untouched because the copy is changed.
    if (chamada.funcao == FuncaoSAT::EnviarDadosVenda)
        envio.parametros.append({QStringLiteral("nrDocumento"), chamada.parametros.at(0).valor});
    // Matching an answer to its request relies on this identifier, so two pending calls with the
    // same session number cannot be told apart.
    const QString identificador = QString::number(chamada.Inteiro(0));
    // The request file is named after the method and identifier, e.g. "ConsultarMFe-123456.xml".
    const QString nome = QStringLiteral("%1-%2.xml").arg(NomeMetodo(chamada.funcao), identificador);
    EscreveAtomico(nome, Envelope(envio, identificador));

    QDeadlineTimer prazo(m_timeoutMs);
    while (!prazo.hasExpired()) {
        const QString resposta = ProcuraResposta(identificador);
        // A null string means no answer yet; a found answer without Retorno comes back empty but
        // not null, so it still ends the wait.
        if (!resposta.isNull())
            return resposta;
        QThread::msleep(100);
    }
    // Not taken yet: take it back, so that it is not processed after we gave up.
    QFile::remove(QDir(m_pastaInput).filePath(nome));
    // Seconds come from integer division, e.g. 2500 ms is reported as 2.
    throw ErroSAT(QStringLiteral("O Integrador MF-e não respondeu a %1 em %2 segundos.")
                      .arg(NomeMetodo(chamada.funcao))
                      .arg(m_timeoutMs / 1000));
}

// The integrator takes any file that appears in its folder: the file is written beside
// the folder and moved in whole.
void IntegradorMFe::EscreveAtomico(const QString& nome, const QByteArray& conteudo) const {
    QDir entrada(m_pastaInput);
    // The temporary file sits in the parent of the input folder with a leading dot and a .tmp
    // suffix, e.g. ".ConsultarMFe-1.xml.tmp".
    const QString temporario = QDir(entrada.absolutePath() + QStringLiteral("/.."))
                                   .absoluteFilePath(QStringLiteral(".") + nome + QStringLiteral(".tmp"));
    QSaveFile arquivo(temporario);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.commit())
        throw ErroSAT(QStringLiteral("Não foi possível gravar o pedido ao Integrador MF-e: %1")
                          .arg(arquivo.errorString()));
    // QFile::rename fails when the target exists, so a request left with the same name is removed
    // first.
    QFile::remove(entrada.filePath(nome));
    if (!QFile::rename(temporario, entrada.filePath(nome))) {
        // A failed move removes the temporary file so it is not left beside the folder.
        QFile::remove(temporario);
        throw ErroSAT(QStringLiteral("Não foi possível mover o pedido para a pasta do Integrador MF-e: %1")
                          .arg(m_pastaInput));
    }
}

QString IntegradorMFe::ProcuraResposta(const QString& identificador) const {
    QDir saida(m_pastaOutput);
    // Time with Reversed lists the oldest files first, so earlier answers are examined first.
    for (const QString& nome :
         saida.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile arquivo(saida.filePath(nome));
        // Files that cannot be opened are skipped, and the search goes on.
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const XmlSAT::Documento doc = XmlSAT::Le(arquivo.readAll());
        arquivo.close();
        const xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        const xmlNode* id = Procura(raiz, "Identificador");
        // Answers belonging to other identifiers, and files that are not parseable XML, stay in
        // the folder for their own callers.
        if (!id || XmlSAT::TextoFilho(id, "Valor") != identificador)
            continue;
        const xmlNode* retorno = Procura(raiz, "Retorno");
        const QString texto = retorno ? XmlSAT::Texto(retorno).trimmed() : QString(QLatin1String(""));
        // The answer file is deleted once read, so a later call reusing the identifier cannot
        // match it.
        QFile::remove(saida.filePath(nome));
        return texto;
    }
    return {};
}
