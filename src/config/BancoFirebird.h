#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

// Where a Firebird database is: a file opened by the embedded engine (no server),
// or "server:path" / "server/port:path" through a Firebird server.
struct LocalBanco {
    QString servidor; // empty: embedded engine
    int porta = 0;    // 0: the server's standard port
    QString caminho;

    // Splits a connection-file value at its first colon ("server:path", "server/port:path");
    // a value without a server part is a local file for the embedded engine.
    static LocalBanco DeTexto(const QString& valor);
    QString Texto() const; // inverse of DeTexto
    bool Embarcado() const { return servidor.isEmpty(); }
    // A relative file of the embedded engine is taken inside `pasta` (ending with "/"), so
    // an installation copied to another folder opens its own databases.
    LocalBanco NaPasta(const QString& pasta) const;
};

class ErroBanco : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creation and opening of Firebird databases and running of DDL scripts.
namespace BancoFirebird {

inline constexpr const char* UsuarioPadrao = "SYSDBA";

// The server's message for a client-API status vector (an ISC_STATUS array).
QString MensagemStatus(const intptr_t* status);

// The column names of an active query on a QIBASE connection, as its record() gives
// them, read from the statement alone: the driver's record() also runs a catalogue
// query for every NUMERIC column. Empty for other drivers.
QStringList ColunasDaConsulta(const QSqlQuery& consulta);

// Sets a Qt connection's parameters for the database (character set UTF8), without opening it.
void Atribui(QSqlDatabase& banco, const LocalBanco& local, const QString& senha,
             const QString& usuario = UsuarioPadrao);

// Opens (or re-opens) the named Qt connection on the database, character set UTF8,
// dialect 3. Throws ErroBanco with the driver's text when it cannot be opened.
QSqlDatabase Abre(const QString& nomeConexao, const LocalBanco& local, const QString& senha,
                  const QString& usuario = UsuarioPadrao);

// Creates an empty database (WIN1252, dialect 3) through the client API.
void CriaBanco(const LocalBanco& local, const QString& senha, int tamanhoPagina = 8192,
               const QString& usuario = UsuarioPadrao);

// Splits an isql-style script into statements: "--" and "/* */" comments, quoted
// texts and "SET TERM" are understood; COMMIT statements are dropped (each
// statement commits on its own).
QStringList DivideScript(const QString& script);

// Runs every statement of the script; throws ErroBanco naming the failing statement.
void ExecutaScript(QSqlDatabase& banco, const QString& script);

// Runs the ".sql" files of a folder (a Qt resource folder such as ":/db/local"
// or a disk folder) in file-name order.
void ExecutaPastaScripts(QSqlDatabase& banco, const QString& pasta);

// Switches the database's forced (synchronous) writes on or off.
void DefineGravacaoForcada(const LocalBanco& local, const QString& senha, bool forcada,
                           const QString& usuario = UsuarioPadrao);

// Creates the database at `local` and runs the scripts of the given folders in order.
// The scripts run with forced writes off (each statement commits on its own, and a
// synchronous write per commit makes building slow); they are switched back on at the
// end unless `gravacaoForcada` is false (databases that are thrown away, as in tests).
void CriaBancoComScripts(const LocalBanco& local, const QString& senha, const QStringList& pastas,
                         bool gravacaoForcada = true);

} // namespace BancoFirebird
