#include "fiscal/VendaFiscal.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"
#include "persistence/Transacao.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/sat/CFe.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

int IdOperador() {
    const TNfceOperadorVO* operador = GetSessao().Usuario.get();
    return operador ? operador->Id : GetSessao().IdOperador;
}

void GravaDestinatario(TNfeCabecalhoVO& venda) {
    TNfeDestinatarioVO& destinatario = venda.NfeDestinatarioVO;
    if (destinatario.Id != 0) {
        TVornORM::Alterar(destinatario);
    } else if (!destinatario.CpfCnpj.trimmed().isEmpty()) {
        destinatario.IdNfeCabecalho = venda.Id;
        destinatario.Id = TVornORM::Inserir(destinatario);
    }
}

void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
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

void DadosOperador(DadosCFeVenda& dados) {
    const TNfceOperadorVO* operador = GetSessao().Usuario.get();
    dados.IdOperador = IdOperador();
    dados.LoginOperador = operador ? operador->Login : GetSessao().LoginOperador;
}

void MontaCFe(CFe& cfe, const TNfeCabecalhoVO& venda, const DadosCFeVenda& dados) {
    MontaCFeVenda(cfe, venda, dados, FDataModuleConexao().Conexao());
}

void RegistraCFe(TNfeCabecalhoVO& venda, const CFe& cfe, const QString& serie) {
    const QString numero = QString::number(cfe.ide.nCFe);
    // The number the sale had, as its receivables name it.
    const QString documento = QString(venda.Numero).remove(QRegularExpression(QStringLiteral("[^0-9A-Z]")));

    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    GravaDestinatario(venda);
    venda.Numero = numero.rightJustified(9, u'0');
    venda.CodigoNumerico = numero.rightJustified(8, u'0');
    venda.IdCliente = venda.NfeDestinatarioVO.Id;
    venda.StatusNota = 3;
    venda.ChavedeAcessoCFE = cfe.infCFe.Id;
    venda.IdVendedor = IdOperador();
    venda.Contingencia = QStringLiteral("NAO");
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
    q.bindValue(QStringLiteral(":p2"), QString::number(documento.toLongLong()));
    Executa(q);
    transacao.Confirma();
}

QString RecarregaSessao() {
    GetSessao().PopulaObjetosPrincipais();
    const TNfceConfiguracaoVO* configuracao = GetSessao().Configuracao.get();
    return configuracao ? configuracao->NfceCaixaVO.Nome : QString();
}

QString CorJanelas() {
    const TNfceConfiguracaoVO* configuracao = GetSessao().Configuracao.get();
    return configuracao ? configuracao->CorJanelasInternas : QString();
}

} // namespace VendaFiscal
