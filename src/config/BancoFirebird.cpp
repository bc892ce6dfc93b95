/*
 * Turns connection-file values into Firebird locations and back, opens Qt QIBASE connections on
 * them, and builds databases from SQL scripts. Creation and the forced-writes switch call the
 * Firebird client API directly, attaching and detaching on their own. Scripts run through a named
 * Qt connection opened by Abre: DivideScript cuts each script into statements, and ExecutaScript
 * runs them one by one. Failures surface as ErroBanco carrying the server's or the driver's text.
 */
#include "config/BancoFirebird.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <ibase.h>
#include <vector>

LocalBanco LocalBanco::DeTexto(const QString& valor) {
    LocalBanco local;
    const QString texto = valor.trimmed();
    const int dois = texto.indexOf(':');
    // "C:/x.fdb" (a drive letter) and "/x.fdb" have no server part.
    if (dois <= 0 || (dois == 1 && texto.size() > 2 && (texto[2] == '\\' || texto[2] == '/'))) {
        local.caminho = texto;
        return local;
    }
    // Otherwise "srv/3051:/d/x.fdb" gives servidor "srv", porta 3051 and caminho "/d/x.fdb"; a
    // port that is not a number reads as 0.
    QString servidor = texto.left(dois);
    local.caminho = texto.mid(dois + 1);
    const int barra = servidor.indexOf('/');
    if (barra > 0) {
        local.porta = servidor.mid(barra + 1).toInt();
        servidor = servidor.left(barra);
    }
    local.servidor = servidor;
    return local;
}

LocalBanco LocalBanco::NaPasta(const QString& pasta) const {
    LocalBanco local = *this;
    // Only a non-empty relative file of the embedded engine moves: "dados/x.fdb" in "/opt/app/"
    // becomes "/opt/app/dados/x.fdb", while server paths stay as given.
    if (Embarcado() && !caminho.isEmpty() && QDir::isRelativePath(caminho))
        local.caminho = pasta + caminho;
    return local;
}

QString LocalBanco::Texto() const {
    if (Embarcado())
        return caminho;
    QString s = servidor;
    if (porta > 0)
        s += "/" + QString::number(porta);
    return s + ":" + caminho;
}

namespace BancoFirebird {

void Atribui(QSqlDatabase& banco, const LocalBanco& local, const QString& senha, const QString& usuario) {
    banco.setHostName(local.servidor);
    // -1 leaves the port to the driver's default.
    banco.setPort(local.porta > 0 ? local.porta : -1);
    banco.setDatabaseName(local.caminho);
    banco.setUserName(usuario);
    banco.setPassword(senha);
    banco.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
}

QSqlDatabase Abre(const QString& nomeConexao, const LocalBanco& local, const QString& senha,
                  const QString& usuario) {
    // An existing connection of that name is reused and closed first, so that the new parameters
    // take effect on open.
    QSqlDatabase banco = QSqlDatabase::contains(nomeConexao)
                             ? QSqlDatabase::database(nomeConexao, false)
                             : QSqlDatabase::addDatabase("QIBASE", nomeConexao);
    banco.close();
    Atribui(banco, local, senha, usuario);
    if (!banco.open())
        throw ErroBanco(banco.lastError().text().toStdString());
    return banco;
}

namespace {

QString TextoSql(const QString& s) {
    // Quotes are doubled inside the literal: a'b becomes 'a''b'.
    return "'" + QString(s).replace("'", "''") + "'";
}

} // namespace

QString MensagemStatus(const intptr_t* status) {
    QString texto;
    char buffer[512];
    const ISC_STATUS* p = status;
    // fb_interpret advances p through the status vector, giving one message per call until it
    // returns 0; the messages are joined with spaces.
    while (fb_interpret(buffer, sizeof buffer, &p))
        texto += (texto.isEmpty() ? "" : " ") + QString::fromLocal8Bit(buffer);
    return texto;
}

QStringList ColunasDaConsulta(const QSqlQuery& consulta) {
    if (!consulta.isActive() || !consulta.driver() || !consulta.result())
        return {};
    const QVariant handle = consulta.result()->handle();
    // The QVariant must hold a value of a statement handle's size before it is read as one.
    if (consulta.driver()->dbmsType() != QSqlDriver::Interbase ||
        handle.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return {};
    isc_stmt_handle comando = *static_cast<const isc_stmt_handle*>(handle.constData());
    std::vector<char> area(XSQLDA_LENGTH(1));
    for (;;) {
        auto* sqlda = reinterpret_cast<XSQLDA*>(area.data());
        // XSQLDA_LENGTH(n) reserves the XSQLVAR inside XSQLDA plus n - 1 more, so this recovers n,
        // which is 1 on the first pass.
        const int vagas = int((area.size() - sizeof(XSQLDA)) / sizeof(XSQLVAR)) + 1;
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = static_cast<ISC_SHORT>(vagas);
        ISC_STATUS_ARRAY status;
        if (isc_dsql_describe(status, &comando, SQL_DIALECT_V6, sqlda))
            return {};
        // describe reports the real column count in sqld. With 5 columns and 1 slot, the area
        // grows to XSQLDA_LENGTH(5) and the describe runs again.
        if (sqlda->sqld > vagas) {
            area.assign(XSQLDA_LENGTH(sqlda->sqld), 0);
            continue;
        }
        QStringList nomes;
        // Each name is the alias, with its given length and blanks trimmed.
        for (int i = 0; i < sqlda->sqld; ++i)
            nomes << QString::fromLatin1(sqlda->sqlvar[i].aliasname, sqlda->sqlvar[i].aliasname_length)
                         .simplified();
        return nomes;
    }
}

void CriaBanco(const LocalBanco& local, const QString& senha, int tamanhoPagina, const QString& usuario) {
    const QString sql =
        QString("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET WIN1252")
            .arg(TextoSql(local.Texto()), TextoSql(usuario), TextoSql(senha))
            .arg(tamanhoPagina);
    const QByteArray comando = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle banco = 0;
    isc_tr_handle transacao = 0;
    // With null database and transaction handles, CREATE DATABASE attaches the new database to
    // banco, so it is detached right after.
    if (isc_dsql_execute_immediate(status, &banco, &transacao, 0, comando.constData(), 3, nullptr))
        throw ErroBanco(QString("Não foi possível criar o banco %1: %2")
                            .arg(local.Texto(), MensagemStatus(status))
                            .toStdString());
    isc_detach_database(status, &banco);
}

QStringList DivideScript(const QString& script) {
    QStringList comandos;
    // The terminator starts as ";" and changes with each SET TERM, so procedure bodies with inner
    // semicolons stay in one statement.
    QString terminador = ";";
    QString atual;
    static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(R"(^\s*COMMIT(\s+WORK)?\s*$)",
                                           QRegularExpression::CaseInsensitiveOption);

    auto fecha = [&]() {
        const QString comando = atual.trimmed();
        atual.clear();
        if (comando.isEmpty())
            return;
        const auto termo = setTerm.match(comando);
        if (termo.hasMatch()) {
            // "SET TERM ^ ;" is closed by the old terminator ";", and later statements end at "^".
            terminador = termo.captured(1);
            return;
        }
        if (!commit.match(comando).hasMatch())
            comandos << comando;
    };

    for (int i = 0; i < script.size();) {
        const QChar c = script[i];
        if (c == '-' && script.mid(i, 2) == "--") {
            // A line comment is skipped up to its newline, and that newline is kept as a
            // separator.
            const int fim = script.indexOf('\n', i);
            i = fim < 0 ? script.size() : fim;
            continue;
        }
        if (c == '/' && script.mid(i, 2) == "/*") {
            const int fim = script.indexOf("*/", i + 2);
            i = fim < 0 ? script.size() : fim + 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            int fim = i + 1;
            while (fim < script.size()) {
                if (script[fim] == c) {
                    // A doubled quote inside quoted text belongs to the text and does not end it;
                    // an unclosed quote runs to the end of the script.
                    if (fim + 1 < script.size() && script[fim + 1] == c) {
                        fim += 2;
                        continue;
                    }
                    break;
                }
                ++fim;
            }
            atual += script.mid(i, fim - i + 1);
            i = fim + 1;
            continue;
        }
        if (script.mid(i, terminador.size()) == terminador) {
            fecha();
            i += terminador.size();
            continue;
        }
        atual += c;
        ++i;
    }
    // Text after the last terminator still forms a statement.
    fecha();
    return comandos;
}

void ExecutaScript(QSqlDatabase& banco, const QString& script) {
    for (const QString& comando : DivideScript(script)) {
        QSqlQuery q(banco);
        // The error message carries at most the first 300 characters of the failing statement.
        if (!q.exec(comando))
            throw ErroBanco(QString("%1\nem: %2").arg(q.lastError().text(), comando.left(300)).toStdString());
    }
}

void ExecutaPastaScripts(QSqlDatabase& banco, const QString& pasta) {
    const QDir dir(pasta);
    // QDir::Name sorts by file name, which sets the order in which the scripts run.
    const QStringList arquivos = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    for (const QString& nome : arquivos) {
        QFile arquivo(dir.filePath(nome));
        if (!arquivo.open(QIODevice::ReadOnly))
            throw ErroBanco(("Não foi possível ler " + arquivo.fileName()).toStdString());
        try {
            ExecutaScript(banco, QString::fromUtf8(arquivo.readAll()));
        } catch (const ErroBanco& e) {
            // The file name is put in front of the statement's error.
            throw ErroBanco((nome + ": ").toStdString() + e.what());
        }
    }
}

void DefineGravacaoForcada(const LocalBanco& local, const QString& senha, bool forcada,
                           const QString& usuario) {
    const QByteArray nome = usuario.toUtf8();
    const QByteArray chave = senha.toUtf8();
    // The parameter block holds a version byte, then tag, one-byte length and bytes for the user
    // and the password, then the force-write flag as a one-byte value.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(nome.size())).append(nome);
    dpb.append(char(isc_dpb_password)).append(char(chave.size())).append(chave);
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(forcada ? 1 : 0));
    const QByteArray caminho = local.Texto().toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle banco = 0;
    // Attaching with isc_dpb_force_write applies the setting to the database; nothing else is done
    // before detaching.
    if (isc_attach_database(status, 0, caminho.constData(), &banco, static_cast<short>(dpb.size()),
                            dpb.constData()))
        throw ErroBanco(QString("Não foi possível abrir o banco %1: %2")
                            .arg(local.Texto(), MensagemStatus(status))
                            .toStdString());
    isc_detach_database(status, &banco);
}

void CriaBancoComScripts(const LocalBanco& local, const QString& senha, const QStringList& pastas,
                         bool gravacaoForcada) {
    CriaBanco(local, senha);
    DefineGravacaoForcada(local, senha, false);
    // The connection name is built from the address of local. The inner block lets the
    // QSqlDatabase copy go out of scope before removeDatabase; otherwise Qt warns that the
    // connection is still in use.
    const QString nome = "cria_" + QString::number(reinterpret_cast<quintptr>(&local));
    {
        QSqlDatabase banco = Abre(nome, local, senha);
        for (const QString& pasta : pastas)
            ExecutaPastaScripts(banco, pasta);
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (gravacaoForcada)
        DefineGravacaoForcada(local, senha, true);
}

} // namespace BancoFirebird
