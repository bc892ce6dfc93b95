/*
 * Brings the local Firebird database up to the program's version at start. AtualizaBanco first
 * finishes any file rewrite left pending by its marker file. Only when the version in VERSAO
 * differs does it disconnect, let TQvComparer align the structure with the reference database,
 * reconnect, run the one-time corrections, encrypt an activation code found in clear, and rewrite
 * the file if that left a marker. It records the version last. VERSAO holds one flag column per
 * correction, set to 'SIM' once that correction is committed, and RegistraVersaoAtual marks them
 * all for a freshly built database. ReiniciaPrograma replaces the process with the same executable
 * and arguments.
 */
#include "schema/AtualizacaoBanco.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "app/TFSplash.h"
#include "config/ArquivoIni.h"
#include "config/Segredo.h"
#include "config/TFDataModuleConexao.h"
#include "schema/TQvComparer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(logAtualizacao, "pdv.atualizacao")

namespace {

// A one-time correction. Flag names both the correction and its column in VERSAO, and the commands
// run in order before that column is set to 'SIM'. A correction with no commands only marks its
// flag.
struct Correcao {
    const char* Flag;
    bool SoComFlagVazia; // runs when the flag is empty (else: when it is not "SIM")
    QStringList Comandos;
};

// Built on the first call and kept for the program's life; AplicaCorrecoes runs them in this
// order. With SoComFlagVazia true, a flag holding any text, even 'NAO', skips the correction; with
// false, only 'SIM' skips it, so a NULL or 'NAO' flag runs it again.
const QList<Correcao>& Correcoes() {
    static const QList<Correcao> lista{
        {"PERMISSAO", false, {"UPDATE NFCE_OPERADOR SET F8='SIM',F9='SIM',F10='SIM'"}},
        {"ESCPOS",
         false,
         {"UPDATE NFCE_CONFIGURACAO SET ESCPOS='NAO',MODELO='0',PAGCODIGO='0',COLUNAS=48,LINHAS=40,PULAR=7,"
          "IMPLINHA='NAO'"}},
        {"CONFPIS", false, {}},
        {"RET", false, {}},
        {"INTNV",
         false,
         {"UPDATE NFE_CABECALHO SET INTEGRA=0,STATUS_NOTA=3 WHERE CONTINGENCIA='SIM' AND CFE<>0",
          "update nfe_cabecalho set contingencia='NAO' WHERE CFE<>0 AND CONTINGENCIA='SIM'"}},
        {"MODELO", false, {"UPDATE NFCE_CONFIGURACAO SET MOD='satDinamico_stdcall'"}},
        {"PERMMF",
         true,
         {"UPDATE NFCE_OPERADOR SET MF1='SIM',MF2='SIM',MF3='SIM',MF4='SIM',MF5='SIM',MF6='SIM',MF7='SIM',"
          "MF8='SIM',MF9='SIM',MF10='SIM',MF11='SIM',MFF8='SIM'"}},
        {"PERM8", true, {"UPDATE NFCE_OPERADOR SET MFF8='SIM'"}},
    };
    return lista;
}

// An unreadable VERSAO, one with no rows, or a stored version that differs after trimming all mean
// update. Only a match of the first row's VBANCO skips it: a stored '1.2 ' equals '1.2'.
bool PrecisaAtualizar(QSqlDatabase banco, const QString& versao) {
    QSqlQuery q(banco);
    if (!q.exec("SELECT VBANCO FROM VERSAO")) {
        qCInfo(logAtualizacao).noquote() << "Versão do banco ilegível:" << q.lastError().text();
        return true;
    }
    if (!q.next())
        return true;
    return q.value(0).toString().trimmed() != versao;
}

// Each correction with its flag in one transaction: done whole or not at all.
void AplicaCorrecoes(QSqlDatabase banco) {
    QSqlQuery linha(banco);
    // With no row in VERSAO, every UPDATE VERSAO below would change nothing and each correction
    // would repeat at every update, so a row with a NULL version is inserted first.
    if (linha.exec("SELECT COUNT(*) FROM VERSAO") && linha.next() && linha.value(0).toInt() == 0) {
        linha.finish();
        linha.exec("INSERT INTO VERSAO (VBANCO) VALUES (NULL)");
    }
    linha.finish();
    for (const Correcao& c : Correcoes()) {
        QSqlQuery flag(banco);
        const QString coluna = QString::fromLatin1(c.Flag);
        // The column name is put into the SQL as text taken from the fixed list above. A missing
        // column or an empty VERSAO logs and skips that correction without marking it, so it is
        // tried again at the next update.
        if (!flag.exec("SELECT " + coluna + " FROM VERSAO") || !flag.next()) {
            qCWarning(logAtualizacao).noquote()
                << "Correção" << coluna << "não lida:" << flag.lastError().text();
            continue;
        }
        const QString valor = flag.value(0).toString().trimmed();
        flag.finish();
        // For PERMMF (SoComFlagVazia) a stored 'NAO' skips the correction; for ESCPOS the same
        // 'NAO' runs it.
        if (c.SoComFlagVazia ? !valor.isEmpty() : valor == "SIM")
            continue;
        banco.transaction();
        QSqlQuery q(banco);
        QString erro;
        // The flag update is appended as the last command, so it is committed or rolled back
        // together with the correction. The first failing command stops the loop and is kept in
        // erro.
        for (const QString& sql : c.Comandos + QStringList{"UPDATE VERSAO SET " + coluna + "='SIM'"})
            if (!q.exec(sql)) {
                erro = sql + ": " + q.lastError().text();
                break;
            }
        q.finish();
        // A failed commit also takes the rollback branch, and erro is then empty in the log.
        if (erro.isEmpty() && banco.commit()) {
            qCInfo(logAtualizacao).noquote() << "Correção" << coluna << "aplicada";
        } else {
            banco.rollback();
            qCWarning(logAtualizacao).noquote() << "Correção" << coluna << "não aplicada:" << erro;
        }
    }
}

// The activation code an older version kept in clear, encrypted now. The marker file is
// written before the change is committed: the database is rewritten while it exists,
// also when a crash came in between.
void CifraCodigoAtivacao(QSqlDatabase banco, const QString& marcador) {
    QSqlQuery q(banco);
    // When the read fails, the codes stay as they are and no marker is written.
    if (!q.exec("SELECT ID, CHAVEATIVACAO FROM NFCE_CONFIGURACAO"))
        return;
    QList<QPair<int, QString>> claros;
    while (q.next()) {
        const QString valor = q.value(1).toString().trimmed();
        // Only non-empty values that Segredo does not see as encrypted are collected, so a later
        // run finds none and returns before touching the marker.
        if (!valor.isEmpty() && !Segredo::Cifrado(valor))
            claros.append({q.value(0).toInt(), valor});
    }
    q.finish();
    if (claros.isEmpty())
        return;
    // Every row is updated in one transaction; a failing row rolls all of them back before any
    // marker exists.
    banco.transaction();
    QSqlQuery u(banco);
    u.prepare("UPDATE NFCE_CONFIGURACAO SET CHAVEATIVACAO=? WHERE ID=?");
    for (const auto& [id, valor] : claros) {
        u.addBindValue(Segredo::Cifra(valor));
        u.addBindValue(id);
        if (!u.exec()) {
            u.finish();
            banco.rollback();
            qCWarning(logAtualizacao).noquote() << "Código de ativação não cifrado:" << u.lastError().text();
            return;
        }
    }
    u.finish();
    // Opening with WriteOnly creates the empty marker before the commit. When it cannot be
    // created, the encryption is rolled back, so a committed change is not left without a marker
    // for reescreveSePendente.
    QFile marca(marcador);
    if (!marca.open(QIODevice::WriteOnly) || !banco.commit()) {
        banco.rollback();
        qCWarning(logAtualizacao) << "Código de ativação não cifrado";
        return;
    }
    qCInfo(logAtualizacao) << "Código de ativação guardado em claro: cifrado";
}

// The database written anew by a backup and a restore: old record versions and freed
// space, which may still hold a value changed since, do not go to the new file. The new
// file replaces the old one only when the restore succeeded. Embedded databases only
// (the engine must not have it open).
bool ReescreveBanco(const LocalBanco& local, const QString& senha) {
    // A database on a server returns false at once: only an embedded database is a local file that
    // gbak reads and that is replaced here.
    if (!local.Embarcado()) {
        qCWarning(logAtualizacao) << "Reescrita do banco: só para o banco local embarcado";
        return false;
    }
    const QString banco = local.caminho;
    const QString copia = banco + ".fbk";
    const QString novo = banco + ".novo";
    // Files left by an interrupted run are removed before gbak writes them again.
    QFile::remove(copia);
    QFile::remove(novo);
    // Runs gbak with the SYSDBA user and the given password in its environment. It waits up to
    // 600000 ms (ten minutes) and counts a timeout, a crash or a nonzero exit code as failure,
    // logging the merged output.
    const auto gbak = [&](const QStringList& argumentos) {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("ISC_USER", "SYSDBA");
        ambiente.insert("ISC_PASSWORD", senha);
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("gbak", argumentos);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qCWarning(logAtualizacao).noquote()
                << "gbak" << argumentos.first() << "falhou:" << QString::fromLocal8Bit(p.readAll()).trimmed()
                << p.errorString();
            return false;
        }
        return true;
    };
    // -b with -g backs up without garbage collection, and -c creates a new database from that
    // backup. Each step runs only when the one before succeeded. The rename then replaces the old
    // file in one step, and the old file stays untouched when any step fails.
    const bool ok = gbak({"-b", "-g", banco, copia}) && gbak({"-c", copia, novo}) &&
                    ::rename(QFile::encodeName(novo).constData(), QFile::encodeName(banco).constData()) == 0;
    // Removed in every case; after a successful rename the new name no longer exists.
    QFile::remove(copia);
    QFile::remove(novo);
    if (ok)
        qCInfo(logAtualizacao).noquote() << "Banco reescrito por cópia e restauração:" << banco;
    return ok;
}

// Updates every row of VERSAO, where AplicaCorrecoes inserts a row when there is none. A failure
// throws and leaves the old version, so the next start updates again.
void GravaVersao(QSqlDatabase banco, const QString& versao) {
    QSqlQuery q(banco);
    q.prepare("UPDATE VERSAO SET VBANCO=?");
    q.addBindValue(versao);
    if (!q.exec())
        throw ErroBanco(("Versão do banco não gravada: " + q.lastError().text()).toStdString());
}

} // namespace

// Fixed at build time by the PDV_VERSAO macro.
QString VersaoAplicacao() {
    return QStringLiteral(PDV_VERSAO);
}

// A relative value in the ini is taken relative to PastaPrograma; an absolute value, and the
// default beside the executable, stay as they are.
QString BancoReferencia() {
    const ArquivoIni ini(PastaPrograma() + "Atualizacao.ini");
    const QString padrao = QCoreApplication::applicationDirPath() + "/ATUALIZACAO/SAT.FDB";
    const QString valor = ini.LeTexto("Atualizacao", "BancoReferencia", padrao);
    return QDir(PastaPrograma()).absoluteFilePath(valor);
}

void QvComparer1Status(TFSplash& splash, const QString& mensagem, int total, int posicao) {
    splash.DefineMensagem(mensagem);
    // A total of zero or less becomes 1, so the bar always has a range. Events are processed so
    // the window keeps repainting during the long comparison.
    splash.DefineProgresso(posicao, std::max(total, 1));
    GetInteracao().ProcessaMensagens();
}

bool AtualizaBanco(TFSplash& splash) {
    TFDataModuleConexao& dm = FDataModuleConexao();
    LocalBanco local;
    local.servidor = dm.Conexao().hostName();
    // QSqlDatabase reports -1 for an unset port, which becomes 0 here.
    local.porta = std::max(0, dm.Conexao().port());
    local.caminho = dm.Conexao().databaseName();
    // An embedded database whose file does not exist yet is not updated.
    if (local.Embarcado() && !QFileInfo::exists(local.caminho))
        return false;
    const QString marcador = local.caminho + ".reescrever";
    // The file is rewritten only while disconnected, since it is replaced under the engine. The
    // marker is removed only after a successful rewrite, so a failure is retried at the next call.
    const auto reescreveSePendente = [&] {
        if (!local.Embarcado() || !QFile::exists(marcador))
            return;
        dm.Desconectar();
        if (ReescreveBanco(local, dm.SenhaBanco()))
            QFile::remove(marcador);
        dm.Conectar("Firebird");
    };
    reescreveSePendente(); // a rewrite that could not be done at the last update
    const QString referencia = BancoReferencia();
    if (!QFileInfo::exists(referencia)) {
        qCInfo(logAtualizacao).noquote() << "Banco de referência não encontrado:" << referencia;
        return false;
    }
    const QString versao = VersaoAplicacao();
    if (!PrecisaAtualizar(dm.Conexao(), versao))
        return false;
    qCInfo(logAtualizacao).noquote() << "Atualizando o banco de dados para a versão" << versao;

    // The comparer works on its own connections; this one would hold the tables it changes.
    dm.Desconectar();
    TQvComparer comparer;
    comparer.BancoMaster = LocalBanco::DeTexto(referencia);
    comparer.BancoCliente = local;
    comparer.SenhaBanco = dm.SenhaBanco();
    comparer.UserName = "SYSDBA";
    comparer.ComparaValoresDefault = true;
    comparer.VerificaIndices = true;
    comparer.OnStatus = [&splash](const QString& mensagem, int total, int posicao) {
        QvComparer1Status(splash, mensagem, total, posicao);
    };
    // When the comparison fails, the connection is restored before the exception goes on, and the
    // version is not recorded.
    try {
        comparer.ComparaBancos();
    } catch (...) {
        dm.Conectar("Firebird");
        throw;
    }
    dm.Conectar("Firebird");
    AplicaCorrecoes(dm.Conexao());
    if (local.Embarcado())
        CifraCodigoAtivacao(dm.Conexao(), marcador);
    // Called again after the corrections, so a marker that CifraCodigoAtivacao has just written is
    // handled in this same start.
    reescreveSePendente();
    // Recorded last: a start interrupted before this point still sees the old version and repeats
    // the whole update.
    GravaVersao(dm.Conexao(), versao);
    splash.DefineProgresso(0, 0);
    qCInfo(logAtualizacao).noquote() << "Banco de dados atualizado para a versão" << versao << "-"
                                     << comparer.Alteracoes.size() << "alterações," << comparer.Falhas.size()
                                     << "recusadas";
    return true;
}

// Replaces all VERSAO rows with one row whose flag columns, the same eight as in Correcoes, are
// all 'SIM'. A flag added to Correcoes must also be added here, or it would run once on a fresh
// database.
void RegistraVersaoAtual(QSqlDatabase banco) {
    QSqlQuery q(banco);
    q.exec("DELETE FROM VERSAO");
    q.prepare("INSERT INTO VERSAO (VBANCO, PERMISSAO, ESCPOS, CONFPIS, RET, INTNV, MODELO, PERMMF, PERM8) "
              "VALUES (?, 'SIM', 'SIM', 'SIM', 'SIM', 'SIM', 'SIM', 'SIM', 'SIM')");
    q.addBindValue(VersaoAplicacao());
    if (!q.exec())
        throw ErroBanco(("Versão do banco não gravada: " + q.lastError().text()).toStdString());
}

// The build writes to arquivo.tmp, and only a completed build replaces arquivo. The old file is
// removed first because QFile::rename does not overwrite.
void CriaBancoReferencia(const QString& arquivo) {
    const QString temporario = arquivo + ".tmp";
    QFile::remove(temporario);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(temporario), TFDataModuleConexao::SenhaPadrao,
                                       {":/db/local"});
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw ErroBanco(("Banco de referência não gravado em " + arquivo).toStdString());
}

// The argument strings live in QByteArrays until execv, which takes pointers into them, and the
// list ends with nullptr as execv requires.
void ReiniciaPrograma() {
    qCInfo(logAtualizacao) << "Reiniciando o programa.";
    std::vector<QByteArray> argumentos;
    for (const QString& a : QCoreApplication::arguments())
        argumentos.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Buffered output is flushed because execv discards it. Every descriptor above stderr is
    // closed so the new image inherits no database file or lock, with 1024 used when the limit is
    // unknown.
    std::fflush(nullptr);
    const long limite = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limite > 0 ? limite : 1024); ++fd)
        close(fd);
    // On Linux, /proc/self/exe is this executable. execv returns only on failure, which is
    // reported before the process ends with status 1.
    execv("/proc/self/exe", argv.data());
    std::perror("pdv: reinício");
    _exit(1);
}
