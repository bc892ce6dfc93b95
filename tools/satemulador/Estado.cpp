/*
 * Keeps the emulator's persistent side: it finds the state folder, reads device facts from an INI
 * file, and loads and saves the remembered state as one JSON file in that folder. Callers load
 * with Estado::Carrega, change fields in memory, and persist with Salva, which rewrites the whole
 * file; nothing reaches disk before that. Registra appends capped log lines to the same state, and
 * the activation code is stored only as a salted SHA-256 hex digest that CodigoConfere checks.
 */
#include "Emulador.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <dlfcn.h>

namespace Emulador {

namespace {

// Name of the JSON file inside Pasta() that Carrega reads and Salva replaces.
const char* const ArquivoEstado = "satemulador.json";

QString PastaDaBiblioteca() {
    // dladdr on this very function's address reports the file of the loaded module that contains
    // it, so the folder follows the library wherever it is loaded from; when the lookup fails the
    // current directory is used.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PastaDaBiblioteca), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

// Session numbers as a JSON array for Salva; Carrega reads them back with toInt.
QJsonArray Lista(const QList<int>& valores) {
    QJsonArray lista;
    for (int v : valores)
        lista.append(v);
    return lista;
}

} // namespace

QString Pasta() {
    // An empty or unset variable falls back to the folder beside the library.
    QString pasta = qEnvironmentVariable("SATEMULADOR_PASTA");
    if (pasta.isEmpty())
        pasta = PastaDaBiblioteca() + QStringLiteral("/satemulador");
    // The folder is created on every call so the files can be opened there on first use; a failure
    // here only shows when Salva cannot open its file.
    QDir().mkpath(pasta);
    return pasta;
}

QDateTime Agora() {
    // An unset or unparsable variable yields an invalid QDateTime, which selects the system clock;
    // a valid 14-digit value freezes the clock for every call.
    const QDateTime fixo =
        QDateTime::fromString(qEnvironmentVariable("SATEMULADOR_DATAHORA"), QStringLiteral("yyyyMMddHHmmss"));
    return fixo.isValid() ? fixo : QDateTime::currentDateTime();
}

Configuracao LeConfiguracao() {
    Configuracao c;
    // A missing INI file makes every lookup return the default passed in, so the struct's initial
    // values stand.
    QSettings ini(QDir(Pasta()).filePath(QStringLiteral("satemulador.ini")), QSettings::IniFormat);
    // The field's current value is the fallback, so an absent key leaves the default intact.
    const auto texto = [&ini](const char* chave, QString& valor) {
        valor = ini.value(QLatin1String(chave), valor).toString();
    };
    c.nserieSAT = ini.value(QStringLiteral("SAT/nserieSAT"), c.nserieSAT).toInt();
    c.tpAmb = ini.value(QStringLiteral("SAT/tpAmb"), c.tpAmb).toInt();
    // The INI gives the limit in currency units with decimals: 1234.56 becomes qRound64(123456.0)
    // = 123456 cents, and the default 1000000 cents is offered as 10000.0.
    c.limiteCentavos =
        qRound64(ini.value(QStringLiteral("SAT/limite"), c.limiteCentavos / 100.0).toDouble() * 100);
    texto("SAT/codigoEmergencia", c.codigoEmergencia);
    texto("Emitente/xNome", c.xNome);
    texto("Emitente/xFant", c.xFant);
    texto("Emitente/xLgr", c.xLgr);
    texto("Emitente/nro", c.nro);
    texto("Emitente/xCpl", c.xCpl);
    texto("Emitente/xBairro", c.xBairro);
    texto("Emitente/xMun", c.xMun);
    texto("Emitente/CEP", c.CEP);
    c.cRegTrib = ini.value(QStringLiteral("Emitente/cRegTrib"), c.cRegTrib).toInt();
    return c;
}

Estado Estado::Carrega() {
    Estado e;
    QFile arquivo(QDir(Pasta()).filePath(QLatin1String(ArquivoEstado)));
    // No file yet means a fresh, unactivated device with the struct defaults.
    if (!arquivo.open(QIODevice::ReadOnly))
        return e;
    // Unparsable JSON gives an empty object, so every field below falls back to its default just
    // as for a missing file.
    const QJsonObject o = QJsonDocument::fromJson(arquivo.readAll()).object();
    e.ativado = o.value(QLatin1String("ativado")).toBool();
    e.CNPJ = o.value(QLatin1String("CNPJ")).toString();
    // cUF and tipoLan keep the struct's defaults when their keys are missing.
    e.cUF = o.value(QLatin1String("cUF")).toInt(35);
    e.codigoHash = o.value(QLatin1String("codigoHash")).toString();
    e.codigoSal = o.value(QLatin1String("codigoSal")).toString();
    e.associado = o.value(QLatin1String("associado")).toBool();
    e.CNPJSoftwareHouse = o.value(QLatin1String("CNPJSoftwareHouse")).toString();
    e.signAC = o.value(QLatin1String("signAC")).toString();
    e.estadoOperacao = o.value(QLatin1String("estadoOperacao")).toInt();
    e.ultimoNCFe = o.value(QLatin1String("ultimoNCFe")).toInt();
    e.ultimaChave = o.value(QLatin1String("ultimaChave")).toString();
    e.ultimaVendaXml = o.value(QLatin1String("ultimaVendaXml")).toString();
    e.ultimaVendaCancelada = o.value(QLatin1String("ultimaVendaCancelada")).toBool();
    e.ultimoDocumentoChave = o.value(QLatin1String("ultimoDocumentoChave")).toString();
    // An empty or missing string gives an invalid date, which the sale code treats as no previous
    // document.
    e.ultimoDocumentoDataHora =
        QDateTime::fromString(o.value(QLatin1String("ultimoDocumentoDataHora")).toString(), Qt::ISODate);
    for (const QJsonValue v : o.value(QLatin1String("sessoes")).toArray())
        e.sessoes.append(v.toInt());
    e.ultimaSessao = o.value(QLatin1String("ultimaSessao")).toInt();
    e.ultimaResposta = o.value(QLatin1String("ultimaResposta")).toString();
    e.ultimaRespostaFiscal = o.value(QLatin1String("ultimaRespostaFiscal")).toString();
    e.tipoLan = o.value(QLatin1String("tipoLan")).toString(e.tipoLan);
    e.certificadoPem = o.value(QLatin1String("certificadoPem")).toString();
    for (const QJsonValue v : o.value(QLatin1String("logs")).toArray())
        e.logs.append(v.toString());
    return e;
}

bool Estado::Salva() const {
    QJsonObject o;
    o.insert(QLatin1String("ativado"), ativado);
    o.insert(QLatin1String("CNPJ"), CNPJ);
    o.insert(QLatin1String("cUF"), cUF);
    o.insert(QLatin1String("codigoHash"), codigoHash);
    o.insert(QLatin1String("codigoSal"), codigoSal);
    o.insert(QLatin1String("associado"), associado);
    o.insert(QLatin1String("CNPJSoftwareHouse"), CNPJSoftwareHouse);
    o.insert(QLatin1String("signAC"), signAC);
    o.insert(QLatin1String("estadoOperacao"), estadoOperacao);
    o.insert(QLatin1String("ultimoNCFe"), ultimoNCFe);
    o.insert(QLatin1String("ultimaChave"), ultimaChave);
    o.insert(QLatin1String("ultimaVendaXml"), ultimaVendaXml);
    o.insert(QLatin1String("ultimaVendaCancelada"), ultimaVendaCancelada);
    o.insert(QLatin1String("ultimoDocumentoChave"), ultimoDocumentoChave);
    o.insert(QLatin1String("ultimoDocumentoDataHora"), ultimoDocumentoDataHora.toString(Qt::ISODate));
    o.insert(QLatin1String("sessoes"), Lista(sessoes));
    o.insert(QLatin1String("ultimaSessao"), ultimaSessao);
    o.insert(QLatin1String("ultimaResposta"), ultimaResposta);
    o.insert(QLatin1String("ultimaRespostaFiscal"), ultimaRespostaFiscal);
    o.insert(QLatin1String("tipoLan"), tipoLan);
    o.insert(QLatin1String("certificadoPem"), certificadoPem);
    o.insert(QLatin1String("logs"), QJsonArray::fromStringList(logs));
    // QSaveFile writes to a temporary file and replaces the state file only on commit, so a failed
    // write leaves the previous state in place.
    QSaveFile arquivo(QDir(Pasta()).filePath(QLatin1String(ArquivoEstado)));
    const QByteArray json = QJsonDocument(o).toJson();
    // A failed open, a short write or a failed commit all return false.
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(json) == json.size() && arquivo.commit();
}

void Estado::Registra(const QString& origem, const QString& tipo, const QString& texto) {
    // One line per entry: timestamp from Agora (so it follows SATEMULADOR_DATAHORA), origin, type
    // and text joined by '|'.
    logs.append(
        QStringList{Agora().toString(QStringLiteral("yyyyMMddHHmmss")), origem, tipo, texto}.join(u'|'));
    // At most 1000 entries are kept, dropping the oldest first.
    while (logs.size() > 1000)
        logs.removeFirst();
}

static QString Hash(const QString& sal, const QString& codigo) {
    // Hex SHA-256 of salt followed by code; checking needs the same salt, which is why codigoSal
    // is stored beside the hash.
    return QString::fromLatin1(
        QCryptographicHash::hash((sal + codigo).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void Estado::DefineCodigo(const QString& codigo) {
    // A fresh random 64-bit salt in hex on every call, so defining the same code twice gives
    // different hashes.
    codigoSal = QString::number(QRandomGenerator::system()->generate64(), 16);
    codigoHash = Hash(codigoSal, codigo);
}

bool Estado::CodigoConfere(const QString& codigo) const {
    // With no code ever defined the hash is empty and every code is refused.
    return !codigoHash.isEmpty() && Hash(codigoSal, codigo) == codigoHash;
}

} // namespace Emulador
