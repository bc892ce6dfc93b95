/*
 * Connects the sale and the user session to the fiscal modules: operator data, CF-e assembly and
 * record, sale loading and the NFCE_SESSAO_FISCAL rows. RegistraCFe records a CF-e in one
 * transaction that saves the recipient, numbers the sale from the CF-e, marks its receivables,
 * renumbers other unissued sales that held that number and drops all the sale's session rows. Each
 * session function commits in its own transaction, and SessoesPendentes lists only rows of
 * applications other than "NFCE" and "NFCEXML".
 */
#include "fiscal/VendaFiscal.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"
#include "persistence/Transacao.h"
#include "persistence/controller/TNfeNumeroController.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/sat/CFe.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// The logged user's Id when the session has a user object, else the session's IdOperador.
int IdOperador() {
    const TNfceOperadorVO* operador = GetSessao().Usuario.get();
    return operador ? operador->Id : GetSessao().IdOperador;
}

// An existing recipient is updated; a new one is inserted only when its CpfCnpj is not blank, and
// its new Id is kept so the sale's IdCliente can take it. A blank new recipient writes nothing and
// leaves Id 0.
void GravaDestinatario(TNfeCabecalhoVO& venda) {
    TNfeDestinatarioVO& destinatario = venda.NfeDestinatarioVO;
    if (destinatario.Id != 0) {
        TVornORM::Alterar(destinatario);
    } else if (!destinatario.CpfCnpj.trimmed().isEmpty()) {
        destinatario.IdNfeCabecalho = venda.Id;
        destinatario.Id = TVornORM::Inserir(destinatario);
    }
}

// Throws with the driver's error text, so a failure skips the Confirma of the enclosing Transacao.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Sales not issued of the series that hold the number `venda` was just issued with get a new
// number, and their receivables follow, so that whatever reaches a sale by its number finds
// one row. Runs in the caller's transaction.
void RenumeraOutrasVendas(const TNfeCabecalhoVO& venda) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    QSqlQuery q(banco);
    // Issued sales (STATUS_NOTA 3) keep their number; a null status counts as 0, so that sale is
    // renumbered.
    q.prepare(
        QStringLiteral("SELECT ID, NUMERO FROM NFE_CABECALHO WHERE SERIE=:p1 AND NUMERO=:p2 AND ID<>:p3 "
                       "AND COALESCE(STATUS_NOTA, 0)<>3"));
    q.bindValue(QStringLiteral(":p1"), venda.Serie);
    q.bindValue(QStringLiteral(":p2"), venda.Numero);
    q.bindValue(QStringLiteral(":p3"), venda.Id);
    Executa(q);
    // Ids are collected first because the same query is reused for the updates, which drops the
    // SELECT's result set.
    QList<int> outras;
    while (q.next())
        outras << q.value(0).toInt();
    // venda.Numero already holds the new number here; for example, "000000123" gives "123", the
    // form receivables use.
    const QString antigo = QString::number(venda.Numero.toLongLong());
    for (int id : outras) {
        // Each other sale gets the next free number of the series: 130 gives NUMERO "000000130"
        // and CODIGO_NUMERICO "00000130".
        const QString novo = QString::number(TNfeNumeroController::AvancaNumeroLivre(venda.Serie));
        q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET NUMERO=:p1, CODIGO_NUMERICO=:p2 WHERE ID=:p3"));
        q.bindValue(QStringLiteral(":p1"), novo.rightJustified(9, u'0'));
        q.bindValue(QStringLiteral(":p2"), novo.rightJustified(8, u'0'));
        q.bindValue(QStringLiteral(":p3"), id);
        Executa(q);
        q.prepare(QStringLiteral("UPDATE FIN_LANCAMENTO_RECEBER SET NUMERO_DOCUMENTO=:p1 "
                                 "WHERE NUMERO_DOCUMENTO=:p2 AND COALESCE(CFE, 0)=0"));
        q.bindValue(QStringLiteral(":p1"), novo);
        q.bindValue(QStringLiteral(":p2"), antigo);
        Executa(q);
    }
}

} // namespace

namespace VendaFiscal {

TNfeCabecalhoVO* VendaAtual() {
    return GetSessao().VendaAtual.get();
}

int Id(const TNfeCabecalhoVO& venda) {
    return venda.Id;
}

QString Npv(const TNfeCabecalhoVO& venda) {
    return venda.Npv;
}

// The login falls back to the session's LoginOperador, as the Id does.
void DadosOperador(DadosCFeVenda& dados) {
    const TNfceOperadorVO* operador = GetSessao().Usuario.get();
    dados.IdOperador = IdOperador();
    dados.LoginOperador = operador ? operador->Login : GetSessao().LoginOperador;
}

void MontaCFe(CFe& cfe, const TNfeCabecalhoVO& venda, const DadosCFeVenda& dados) {
    // Built on the main connection.
    MontaCFeVenda(cfe, venda, dados, FDataModuleConexao().Conexao());
}

void RegistraCFe(TNfeCabecalhoVO& venda, const CFe& cfe, const QString& serie) {
    const QString numero = QString::number(cfe.ide.nCFe);
    // The number the sale had, as its receivables name it.
    const QString documento = QString(venda.Numero).remove(QRegularExpression(QStringLiteral("[^0-9A-Z]")));

    // The transaction opens before the recipient is saved and the sale is changed.
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    GravaDestinatario(venda);
    // The sale takes the CF-e's number: nCFe 45 gives Numero "000000045" and CodigoNumerico
    // "00000045".
    venda.Numero = numero.rightJustified(9, u'0');
    venda.CodigoNumerico = numero.rightJustified(8, u'0');
    venda.IdCliente = venda.NfeDestinatarioVO.Id;
    venda.StatusNota = 3;
    venda.ChavedeAcessoCFE = cfe.infCFe.Id;
    venda.IdVendedor = IdOperador();
    venda.Contingencia = QStringLiteral("NAO");
    // The ORM write is followed by an explicit UPDATE of the fiscal columns, whose row count
    // confirms the sale exists.
    TVornORM::Alterar(venda);

    QSqlQuery q(banco);
    q.prepare(
        QStringLiteral("UPDATE NFE_CABECALHO SET CODIGO_NUMERICO=:p9,NUMERO=:p10,ID_CLIENTE=:p6,"
                       "STATUS_NOTA=:p3,CHAVECFE=:p0,CFE=:p1,ID_VENDEDOR=:p4,NSERIE=:p5,CONTINGENCIA=:p7,"
                       "NPV=:p8 WHERE ID=:p2"));
    q.bindValue(QStringLiteral(":p9"), venda.CodigoNumerico);
    q.bindValue(QStringLiteral(":p10"), venda.Numero);
    q.bindValue(QStringLiteral(":p6"), venda.IdCliente);
    q.bindValue(QStringLiteral(":p3"), 3);
    q.bindValue(QStringLiteral(":p0"), cfe.infCFe.Id);
    q.bindValue(QStringLiteral(":p1"), cfe.ide.nCFe);
    q.bindValue(QStringLiteral(":p4"), venda.IdVendedor);
    q.bindValue(QStringLiteral(":p5"), serie);
    q.bindValue(QStringLiteral(":p7"), QStringLiteral("NAO"));
    q.bindValue(QStringLiteral(":p8"), venda.Npv);
    q.bindValue(QStringLiteral(":p2"), venda.Id);
    Executa(q);
    if (q.numRowsAffected() != 1)
        throw std::runtime_error(
            QStringLiteral("A venda %1 não foi encontrada.").arg(venda.Id).toStdString());

    q.prepare(QStringLiteral("UPDATE FIN_LANCAMENTO_RECEBER SET CFE=:p1 WHERE NUMERO_DOCUMENTO=:p2"));
    q.bindValue(QStringLiteral(":p1"), cfe.ide.nCFe);
    // toLongLong drops leading zeros, so an old Numero "000000045" matches receivables named "45";
    // a number with letters gives 0.
    q.bindValue(QStringLiteral(":p2"), QString::number(documento.toLongLong()));
    Executa(q);
    // Runs after the receivables were marked, which keeps them out of its COALESCE(CFE,0)=0
    // update.
    RenumeraOutrasVendas(venda);

    // Every session row of the sale goes, whatever its APLICACAO, in the same transaction.
    q.prepare(QStringLiteral("DELETE FROM NFCE_SESSAO_FISCAL WHERE ID_NFE_CABECALHO=:p1"));
    q.bindValue(QStringLiteral(":p1"), venda.Id);
    Executa(q);
    transacao.Confirma();
}

// Loads by ID; callers in the NFC-e path treat an empty pointer as a sale that no longer exists.
std::unique_ptr<TNfeCabecalhoVO> CarregaVenda(int id) {
    return TVornORM::ConsultarObjeto<TNfeCabecalhoVO>(Filtro::Igual("ID", id), true);
}

// Checks STATUS_NOTA 3 only; unlike the NFC-e check it ignores CONTINGENCIA, so an offline note
// counts as issued. No row gives false.
bool Emitida(int idVenda) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=:p1"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    Executa(q);
    return q.next() && q.value(0).toInt() == 3;
}

// Commits on its own before returning, so the row survives a stop that follows. APLICACAO is cut
// to 10 characters.
void RegistraSessao(int idVenda, int sessao, const QString& aplicacao) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("INSERT INTO NFCE_SESSAO_FISCAL (ID_NFE_CABECALHO, NUMERO_SESSAO, APLICACAO) "
                             "VALUES (:p1, :p2, :p3)"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    q.bindValue(QStringLiteral(":p2"), sessao);
    q.bindValue(QStringLiteral(":p3"), aplicacao.left(10));
    Executa(q);
    transacao.Confirma();
}

// Drops one row by its ID.
void DescartaSessao(int idSessaoPendente) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("DELETE FROM NFCE_SESSAO_FISCAL WHERE ID=:p1"));
    q.bindValue(QStringLiteral(":p1"), idSessaoPendente);
    Executa(q);
    transacao.Confirma();
}

// Drops the sale's rows with that session number, whatever their APLICACAO.
void DescartaSessoesDaVenda(int idVenda, int sessao) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery q(banco);
    q.prepare(
        QStringLiteral("DELETE FROM NFCE_SESSAO_FISCAL WHERE ID_NFE_CABECALHO=:p1 AND NUMERO_SESSAO=:p2"));
    q.bindValue(QStringLiteral(":p1"), idVenda);
    q.bindValue(QStringLiteral(":p2"), sessao);
    Executa(q);
    transacao.Confirma();
}

// A null APLICACAO counts as 'SAT' and is listed, while "NFCE" and "NFCEXML" rows belong to the
// NFC-e path and are not. Rows come oldest first by ID, and a failed query throws.
QList<SessaoPendente> SessoesPendentes() {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, ID_NFE_CABECALHO, NUMERO_SESSAO FROM NFCE_SESSAO_FISCAL "
                               "WHERE COALESCE(APLICACAO,'SAT') NOT IN ('NFCE','NFCEXML') ORDER BY ID")))
        throw std::runtime_error(q.lastError().text().toStdString());
    QList<SessaoPendente> pendentes;
    while (q.next())
        pendentes.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return pendentes;
}

// Reloads the session's objects and returns the name of the configuration's NfceCaixaVO, or an
// empty string when there is no configuration.
QString RecarregaSessao() {
    GetSessao().PopulaObjetosPrincipais();
    const TNfceConfiguracaoVO* configuracao = GetSessao().Configuracao.get();
    return configuracao ? configuracao->NfceCaixaVO.Nome : QString();
}

// Empty when the session has no configuration.
QString CorJanelas() {
    const TNfceConfiguracaoVO* configuracao = GetSessao().Configuracao.get();
    return configuracao ? configuracao->CorJanelasInternas : QString();
}

} // namespace VendaFiscal
