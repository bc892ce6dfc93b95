/*
 * Builds the per-test installation declared in AmbienteTeste.h. Modelo makes each database once
 * per script set in a shared temporary folder, keyed by a hash of the scripts and guarded by a
 * lock file. Each test copies both models into its own temporary folder, writes the connection
 * files next to them, creates the context and connects. Executa and Valor run prepared statements
 * and turn SQL errors into test failures rather than exceptions.
 */
#include "AmbienteTeste.h"

#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace {

const char* const SenhaTeste = "plumbfern";

// Databases are built once for all test programs: a model per set of scripts,
// kept in the temporary folder under the hash of the scripts, and copied for each test.
QString HashScripts(const QStringList& pastas) {
    // Folder, name and content all feed the hash, so renaming or moving a script also gives a new
    // model. Files that cannot be opened are skipped without notice.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& pasta : pastas) {
        const QDir dir(pasta);
        for (const QString& nome : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile arquivo(dir.filePath(nome));
            if (arquivo.open(QIODevice::ReadOnly))
                hash.addData(pasta.toUtf8() + nome.toUtf8() + arquivo.readAll());
        }
    }
    // Only 16 hex characters of the SHA-1 are kept, for the file name.
    return hash.result().toHex().left(16);
}

QString Modelo(const QString& nome, const QStringList& pastas) {
    // Per-process cache: after the first call for a name, the path is returned without hashing the
    // scripts again.
    static std::map<QString, QString> prontos;
    const auto pronto = prontos.find(nome);
    if (pronto != prontos.end())
        return pronto->second;
    const QString pasta = QDir::temp().filePath(
        QString("pdv-testes-%1").arg(qgetenv("USER").isEmpty() ? "u" : qgetenv("USER")));
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome + "-" + HashScripts(pastas) + ".fdb");
    QLockFile trava(caminho + ".lock");
    // A stale time of 0 means the lock is never taken as stale, so a second test program waits in
    // lock() until the build finishes.
    trava.setStaleLockTime(0);
    trava.lock();
    if (!QFile::exists(caminho)) {
        // Built under another name and renamed at the end, so no process takes a half-built file
        // for a ready model. A leftover from an interrupted build is removed first.
        const QString temporario = caminho + ".criando";
        QFile::remove(temporario);
        BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(temporario), SenhaTeste, pastas, false);
        QFile::rename(temporario, caminho);
    }
    prontos[nome] = caminho;
    return caminho;
}

void Copia(const QString& origem, const QString& destino) {
    // QFile::copy does not overwrite, so the target is removed first.
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        throw std::runtime_error(("Não foi possível copiar " + origem).toStdString());
    // Owner and group get read and write, so the copy can be opened for writing whatever the
    // model's permissions were.
    QFile::setPermissions(destino,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

void EscreveArquivoConexao(const QString& arquivo, const QString& banco) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(("Não foi possível escrever " + arquivo).toStdString());
    // Empty HostName: the database is opened as a local file at the given path.
    f.write(QString("DriverName=Firebird\nHostName=\nDatabase=%1\nUser_Name=sysdba\n").arg(banco).toUtf8());
}

QSqlQuery Prepara(QSqlDatabase banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery q(banco);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    return q;
}

} // namespace

AmbienteTeste::AmbienteTeste(Dados dados, bool conecta) {
    const bool demo = dados == Dados::Demo;
    // Demo data layers a second script folder over the base one for each database, and each
    // combination gets its own model name.
    const QString local =
        demo ? Modelo("local_demo", {":/db/local", ":/db/demo/local"}) : Modelo("local", {":/db/local"});
    const QString balcao = demo ? Modelo("balcao_demo", {":/db/backoffice", ":/db/demo/backoffice"})
                                : Modelo("balcao", {":/db/backoffice"});
    QDir().mkpath(m_pasta.filePath("DADOS"));
    Copia(local, CaminhoLocal());
    Copia(balcao, CaminhoBalcao());
    EscreveArquivoConexao(m_pasta.filePath("Firebird_DBExpress_conn.txt"), CaminhoLocal());
    EscreveArquivoConexao(m_pasta.filePath("Firebird_Balcao_conn.txt"), CaminhoBalcao());

    // Created only after the files exist. The connections opened below read the connection files
    // through this context's folder.
    contexto = std::make_unique<Contexto>(m_pasta.path(), interacao, relogio);
    if (conecta) {
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
    }
}

AmbienteTeste::~AmbienteTeste() {
    // m_pasta is declared last and so destroyed first, so the context is released here, before its
    // folder is removed.
    contexto.reset();
}

QString AmbienteTeste::Pasta() const {
    return m_pasta.path() + "/";
}
QString AmbienteTeste::CaminhoLocal() const {
    return m_pasta.filePath("DADOS/SAT.FDB");
}
QString AmbienteTeste::CaminhoBalcao() const {
    return m_pasta.filePath("DADOS/TALVORA.FDB");
}
QSqlDatabase AmbienteTeste::Local() const {
    return FDataModuleConexao().Conexao();
}
QSqlDatabase AmbienteTeste::Balcao() const {
    return FDataModuleConexao().ConexaoBalcao();
}

void AmbienteTeste::Executa(QSqlDatabase banco, const QString& sql, const QVariantList& valores) const {
    QSqlQuery q = Prepara(banco, sql, valores);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant AmbienteTeste::Valor(QSqlDatabase banco, const QString& sql, const QVariantList& valores) const {
    QSqlQuery q = Prepara(banco, sql, valores);
    if (!q.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    // A query that returns no row gives an invalid QVariant, the same as a failed one.
    return q.next() ? q.value(0) : QVariant();
}
