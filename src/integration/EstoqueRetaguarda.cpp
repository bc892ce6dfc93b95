#include "integration/EstoqueRetaguarda.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(logEstoque, "pdv.estoque")

bool EstoqueRetaguarda::SegueCaixas() {
    if (!m_segueCaixas) {
        QSqlQuery q = ExecutaSql(m_balcao, "SELECT FIRST 1 MOVESTCP FROM TBPARAMETROS");
        const QString valor = q.next() ? q.value(0).toString().trimmed() : QString();
        m_segueCaixas = valor.isEmpty() || valor == "SIM";
    }
    return *m_segueCaixas;
}

// One product's counters move by `delta` (negative for an exit), with their audit records
// holding the new counters.
void EstoqueRetaguarda::MoveContadores(const QString& codigo, const QString& seletor, double delta,
                                       const QString& descricao) {
    const bool medio = seletor == "1" || seletor == "3";
    const bool estoque = seletor == "2" || seletor == "3";
    if (!medio && !estoque)
        return;
    QStringList colunas;
    QVariantList valores;
    if (medio) {
        colunas << "MEDIO=COALESCE(MEDIO,0)+:pMEDIO";
        valores << delta;
    }
    if (estoque) {
        colunas << "ESTOQUE=COALESCE(ESTOQUE,0)+:pESTOQUE";
        valores << delta;
    }
    valores << codigo;
    ExecutaSql(m_balcao, "UPDATE TBPRODUTO SET " + colunas.join(',') + " WHERE CODIGO=:pCODIGO", valores);

    double novoEstoque = estoque ? delta : 0;
    double novoMedio = medio ? delta : 0;
    QSqlQuery q =
        ExecutaSql(m_balcao, "SELECT FIRST 1 ESTOQUE,MEDIO FROM TBPRODUTO WHERE CODIGO=:p1", {codigo});
    if (q.next()) {
        novoEstoque = q.value(0).toDouble();
        novoMedio = q.value(1).toDouble();
    }
    const QDateTime agora = GetRelogio().Agora();
    for (const char* origem : {"1", "2"}) {
        if ((origem[0] == '1' && !medio) || (origem[0] == '2' && !estoque))
            continue;
        ExecutaSql(
            m_balcao,
            "INSERT INTO TBAUDITORIA (DATA,HORA,CODIGO,DESCRICAO,QTDEMOVIMENTADA,TABELAORIGEM,IDTABELA,"
            "NOVOESTOQUE,NOVOMEDIO) VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9)",
            {agora.date(), FormatDateTime("hh:nn:ss", agora), codigo, descricao.left(250), delta,
             QString(origem), 0, novoEstoque, novoMedio});
    }
}

void EstoqueRetaguarda::Movimenta(const MovimentoEstoque& m) {
    if (!SegueCaixas())
        return;
    const double sinal = m.direcao == "1" ? -1 : 1;
    const double q = m.quantidade;

    bool producao = false;
    bool retornavel = false;
    QString codRetornavel;
    int receita = 0;
    {
        QSqlQuery p = ExecutaSql(
            m_balcao,
            "SELECT FIRST 1 PRODUCAO,RETORNAVEL,CODRETORNAVEL,IDRECEITA FROM TBPRODUTO WHERE CODIGO=:p1",
            {m.codigo});
        if (p.next()) {
            producao = p.value(0).toString().trimmed() == "1";
            retornavel = p.value(1).toString().trimmed() == "SIM";
            codRetornavel = p.value(2).toString().trimmed();
            receita = p.value(3).toInt();
        }
    }

    MoveContadores(m.codigo, m.seletor, sinal * q, m.descricao);

    if (!m.idGrade.isEmpty())
        ExecutaSql(m_balcao, "UPDATE TBGRADE SET QTDE=COALESCE(QTDE,0)+:p1 WHERE ID=:p2",
                   {sinal * q, m.idGrade});

    if (!producao && receita != 0) {
        QSqlQuery r =
            ExecutaSql(m_balcao,
                       "SELECT R.CODIGO,R.QTDE FROM TBITENRECEITA AS R INNER JOIN TBPRODUTO AS P ON "
                       "(R.CODIGO=P.CODIGO) WHERE R.IDRECEITA=:p1",
                       {receita});
        QList<QPair<QString, double>> ingredientes;
        while (r.next())
            ingredientes.append({r.value(0).toString(), r.value(1).toDouble()});
        for (const auto& [codigo, qtde] : ingredientes)
            MoveContadores(codigo, m.seletor, sinal * qtde * q, m.descricao);
    }

    if (retornavel && !codRetornavel.isEmpty()) {
        QSqlQuery c =
            ExecutaSql(m_balcao, "SELECT FIRST 1 ID FROM TBPRODUTO WHERE CODIGO=:p1", {codRetornavel});
        if (c.next())
            MoveContadores(codRetornavel, m.seletor, -sinal * q, m.descricao);
    }
}

void MovimentaEstoque(const QString& direcao, const QString& codigo, const QString& seletor, QString& ok,
                      const QString& descricao, const QString& idGrade, double quantidade) {
    try {
        QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
        Transacao transacao(balcao);
        EstoqueRetaguarda(balcao).Movimenta({direcao, codigo, seletor, descricao, idGrade, quantidade});
        transacao.Confirma();
    } catch (const std::exception& erro) {
        qCWarning(logEstoque) << "estoque de" << codigo << "não movimentado:" << erro.what();
    }
    ok = "OK";
}
