#include "AmbienteIntegracao.h"

#include <QFile>
#include <QSqlQuery>

AmbienteIntegracao::AmbienteIntegracao(AmbienteTeste& a) : ambiente(a) {
    Parametros();
}

void AmbienteIntegracao::Parametros(const QString& coluna, const QString& lancaCaixa,
                                    const QString& contasReceber) {
    QFile f(ambiente.Pasta() + "PARAM.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("[CAIXA]\nCAIXA=%1\n[DADOS]\nNUMEROECF=7\n[CONFIGURA]\nCRECEBER=%2\nLANCACAIXA=%3\n")
                .arg(coluna, contasReceber, lancaCaixa)
                .toUtf8());
}

int AmbienteIntegracao::NovaVenda(const Venda& v) {
    QSqlDatabase local = ambiente.Local();
    double total = 0;
    for (const Item& i : v.itens)
        total += i.quantidade * i.unitario;
    const QString numero = QString::number(v.numero).rightJustified(9, '0');
    const QString chave =
        QString("3526120872321800018659900000100000%1").arg(v.numero, 9, 10, QChar('0')).left(44);
    ambiente.Executa(
        local,
        "INSERT INTO NFE_CABECALHO (NUMERO,CODIGO_NUMERICO,CFE,SERIE,CODIGO_MODELO,DATA_HORA_EMISSAO,"
        "STATUS_NOTA,INTEGRA,CONTINGENCIA,CHAVECFE,VALOR_TOTAL_PRODUTOS,VALOR_DESCONTO,TROCO,ID_CLIENTE,"
        "ID_VENDEDOR,VALOR_TOTAL) VALUES (?,?,?,'1','59',?,3,0,?,?,?,?,?,1,2,?)",
        {numero, numero, v.numero, QDateTime(QDate(2026, 12, 15), QTime(12, 30)), v.contingencia, chave,
         total, v.desconto, v.troco, total - v.desconto});
    const int id = ambiente.Valor(local, "SELECT ID FROM NFE_CABECALHO WHERE CFE=?", {v.numero}).toInt();
    int n = 0;
    for (const Item& i : v.itens)
        ambiente.Executa(
            local,
            "INSERT INTO NFE_DETALHE (ID_NFE_CABECALHO,NUMERO_ITEM,CODIGO_PRODUTO,QUANTIDADE_COMERCIAL,"
            "VALOR_UNITARIO_COMERCIAL,VALOR_TOTAL,VALOR_OUTRAS_DESPESAS) VALUES (?,?,?,?,?,?,0)",
            {id, ++n, i.codigo, i.quantidade, i.unitario, i.quantidade * i.unitario});
    for (const Pagamento& p : v.pagamentos)
        ambiente.Executa(
            local,
            "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO,ID_NFCE_TIPO_PAGAMENTO,VALOR) VALUES (?,?,?)",
            {id, p.tipo, p.valor});
    return id;
}

QString AmbienteIntegracao::Roda(const ConfiguracaoIntegrador& configuracao) {
    Integrador integrador(configuracao);
    QString estado;
    QObject::connect(&integrador, &Integrador::Concluido, [&](const QString& e, bool, bool) { estado = e; });
    integrador.Execute();
    return estado;
}

double AmbienteIntegracao::Estoque(const QString& codigo) {
    return ambiente.Valor(ambiente.Balcao(), "SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO=?", {codigo})
        .toDouble();
}

int AmbienteIntegracao::Conta(QSqlDatabase banco, const QString& sql, const QVariantList& valores) {
    return ambiente.Valor(banco, sql, valores).toInt();
}
