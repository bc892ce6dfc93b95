/*
 * Records audit entries in the back office and in a separate LOG database, and reads the audit
 * switch and the permissions. GravaLog asks LogAuditoriaLigado first, then opens or creates the
 * LOG database, inserts one entry with a window capture and closes the connection. Both writers
 * turn any std::exception into a logged warning, while PermissaoUsuario lets its errors reach the
 * caller.
 */
#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

Q_LOGGING_CATEGORY(logAuditoria, "pdv.auditoria")

const int QualidadeImagemLog = 50;
const int TamanhoObservacaoLog = 1000;
// Texts longer than their LOG column are cut so that the entry is still kept.

// Opens ConLOG, creating "LOG.FDB" with its table the first time.
QSqlDatabase AbreBancoLOG(TFDataModuleConexao& dm) {
    dm.ConectaBcoLOG();
    QSqlDatabase log = dm.ConLOG();
    if (log.open())
        return log;
    const LocalBanco local = LocalBanco::DeTexto(dm.LocalBancoLOG());
    // An existing embedded file that will not open is reported as an error, never created over.
    if (local.Embarcado() && QFileInfo::exists(local.caminho))
        throw ErroBanco(log.lastError().text().toStdString());
    BancoFirebird::CriaBanco(local, dm.SenhaBanco(), 4096);
    if (!log.open())
        throw ErroBanco(log.lastError().text().toStdString());
    // Table scripts run only after a creation, so a database that opened on the first try is used
    // as it is.
    BancoFirebird::ExecutaPastaScripts(log, ":/db/backoffice/log");
    return log;
}

} // namespace

void GravaAuditoria(const MovimentoAuditoria& m) {
    try {
        // The clock is read once so that a filled-in default date and hour come from the same
        // moment.
        const QDateTime agora = GetRelogio().Agora();
        ExecutaSql(
            FDataModuleConexao().ConexaoBalcao(),
            "INSERT INTO TBAUDITORIA (DATA,HORA,CODIGO,DESCRICAO,QTDEMOVIMENTADA,TABELAORIGEM,IDTABELA,"
            "NOVOESTOQUE,NOVOMEDIO,TIPO) VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10)",
            {m.data.isValid() ? m.data : agora.date(),
             m.hora.isEmpty() ? FormatDateTime("hh:nn:ss", agora) : m.hora, m.codigo, m.descricao,
             m.qtdeMovimentada, m.tabelaOrigem, m.idTabela, m.novoEstoque, m.novoMedio, m.tipo});
    } catch (const std::exception& e) {
        qCWarning(logAuditoria) << "TBAUDITORIA não gravada:" << e.what();
    }
}

bool LogAuditoriaLigado() {
    QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
    // A failed query or an empty TBPARAMETROS counts as switched off; only the first row is read,
    // and the match is case-sensitive after trimming.
    if (!q.exec("SELECT GRAVALOG FROM TBPARAMETROS") || !q.next())
        return false;
    return q.value(0).toString().trimmed() == "SIM";
}

void GravaLog(const RegistroLog& r) {
    try {
        if (!LogAuditoriaLigado())
            return;
        TFDataModuleConexao& dm = FDataModuleConexao();
        QSqlDatabase log = AbreBancoLOG(dm);
        const QDateTime agora = GetRelogio().Agora();
        ExecutaSql(log,
                   "INSERT INTO LOG (DATA,HORA,USUARIO,ACAO,TELA,TABELA,SCRIPT,IMAGEM,OBS,DCTO,COMPUTADOR) "
                   "VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11)",
                   {agora.date(), FormatDateTime("hh:nn:ss", agora), r.usuario.left(100), r.acao.left(20),
                    r.tela.left(70), r.tabela.left(70), r.script.left(2000),
                    GetInteracao().CapturaJanela(QualidadeImagemLog), r.observacao.left(TamanhoObservacaoLog),
                    r.documento.left(20), NomeComputador().left(70)});
        // The connection is closed after each entry, so every logged action opens it again through
        // AbreBancoLOG.
        log.close();
    } catch (const std::exception& e) {
        qCWarning(logAuditoria) << "LOG não gravado:" << e.what();
    }
}

bool PermissaoUsuario(int idUsuario, const QString& coluna) {
    QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                             "SELECT * FROM TBPERMISSOES WHERE IDUSUARIO=:p1", {idUsuario});
    // A column name not in the record gives an empty text, so an unknown permission reads as
    // denied.
    return q.next() && q.record().value(coluna).toString() == "S";
}
