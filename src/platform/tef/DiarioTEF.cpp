/*
 * Keeps the journal as one JSON object holding "ultimoId" and a "transacoes" array, each
 * transaction's state stored by its name. Carrega replaces Transacoes with what the file holds,
 * and Grava writes the whole list through QSaveFile, so the old file stays in place until the
 * commit. ProximoId advances the identification that the next Grava saves. With no path set,
 * neither method touches the disk.
 */
#include "DiarioTEF.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tef {

namespace {

// Indexed by int(EstadoTransacao), so the names must stay in the enumeration's order.
const char* const NomesEstado[] = {"REQUISITADA", "RESPONDIDA", "CONFIRMADA", "EMITIDA"};

QString NomeEstado(EstadoTransacao e) {
    return QString::fromLatin1(NomesEstado[int(e)]);
}

bool LeEstado(const QString& nome, EstadoTransacao& e) {
    // 4 is the size of NomesEstado; an unknown name returns false and leaves e untouched.
    for (int i = 0; i < 4; ++i)
        if (nome == QLatin1String(NomesEstado[i])) {
            e = EstadoTransacao(i);
            return true;
        }
    return false;
}

} // namespace

DiarioTEF::DiarioTEF(QString arquivo) : m_arquivo(std::move(arquivo)) {}

bool DiarioTEF::Carrega(QString* erro) {
    // Cleared first, so every failure below leaves an empty journal.
    Transacoes.clear();
    // No path, or no file yet, is a success with no transactions; m_ultimoId keeps its value.
    if (m_arquivo.isEmpty() || !QFileInfo::exists(m_arquivo))
        return true;
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    QJsonParseError falha;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &falha);
    if (!doc.isObject()) {
        if (erro)
            *erro = falha.errorString();
        return false;
    }
    const QJsonObject raiz = doc.object();
    // When absent it reads as 0, and ProximoId then reseeds from the clock.
    m_ultimoId = raiz.value("ultimoId").toInteger();
    for (const QJsonValue v : raiz.value("transacoes").toArray()) {
        const QJsonObject o = v.toObject();
        TransacaoDiario t;
        t.Id = o.value("id").toInteger();
        t.Comando = o.value("comando").toString();
        t.Valor = o.value("valor").toInteger();
        t.Venda = o.value("venda").toString();
        t.Resposta = o.value("resposta").toString();
        t.Impressa = o.value("impressa").toBool();
        // An entry with a missing or unknown state is dropped; its other absent fields would have
        // defaulted to 0, empty or false.
        if (!LeEstado(o.value("estado").toString(), t.Estado))
            continue;
        Transacoes.append(t);
    }
    return true;
}

bool DiarioTEF::Grava(QString* erro) {
    if (m_arquivo.isEmpty())
        return true;
    QJsonArray lista;
    for (const TransacaoDiario& t : Transacoes)
        lista.append(QJsonObject{{"id", t.Id},
                                 {"comando", t.Comando},
                                 {"valor", t.Valor},
                                 {"venda", t.Venda},
                                 {"estado", NomeEstado(t.Estado)},
                                 {"resposta", t.Resposta},
                                 {"impressa", t.Impressa}});
    QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
    QSaveFile f(m_arquivo);
    // The chain stops at the first failure; only a successful commit replaces the file.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(QJsonDocument(QJsonObject{{"ultimoId", m_ultimoId}, {"transacoes", lista}}).toJson()) < 0 ||
        !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

qlonglong DiarioTEF::ProximoId() {
    // Seeded from the clock the first time, so a lost journal does not reuse recent numbers.
    if (m_ultimoId <= 0)
        m_ultimoId = QDateTime::currentSecsSinceEpoch() % 1000000000;
    // Counts up and wraps past ten digits: 41 gives 42, and 9999999999 gives 1.
    m_ultimoId = m_ultimoId % 9999999999LL + 1;
    return m_ultimoId;
}

} // namespace tef
