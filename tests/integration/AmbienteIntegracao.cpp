/*
 * Helpers for the integration tests. They write PARAM.ini into the installation folder, store
 * issued sales with their items and payments in a local database, run the integrator
 * synchronously, and check the back-office tables afterwards. Every method reaches SQL (Executa,
 * Valor) and the database handles (Local, Balcao) through the AmbienteTeste reference. The
 * constructor writes the default parameters at once, so a test calls Parametros again only to
 * change them.
 */
#include "AmbienteIntegracao.h"

#include <QFile>
#include <QSqlQuery>

AmbienteIntegracao::AmbienteIntegracao(AmbienteTeste& a) : ambiente(a) {
    // Uses the defaults CAIXA1, "1" and "1".
    Parametros();
}

void AmbienteIntegracao::Parametros(const QString& coluna, const QString& lancaCaixa,
                                    const QString& contasReceber) {
    QFile f(ambiente.Pasta() + "PARAM.ini");
    // Truncate replaces any earlier file. On failure, ASSERT returns from this function without
    // writing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The placeholders follow the argument order: %1 is coluna, %2 is contasReceber and %3 is
    // lancaCaixa. For example, Parametros("CAIXA9") writes CAIXA=CAIXA9, CRECEBER=1 and
    // LANCACAIXA=1.
    f.write(QString("[CAIXA]\nCAIXA=%1\n[DADOS]\nNUMEROECF=7\n[CONFIGURA]\nCRECEBER=%2\nLANCACAIXA=%3\n")
                .arg(coluna, contasReceber, lancaCaixa)
                .toUtf8());
}

ConfiguracaoIntegrador AmbienteIntegracao::Configuracao() {
    ConfiguracaoIntegrador c = ConfiguracaoIntegrador::DoPrograma(false);
    // Two product pages per lot, so that, as the header notes, the tests' products span two lots.
    c.paginasPorLote = 2;
    return c;
}

int AmbienteIntegracao::NovaVenda(QSqlDatabase local, const Venda& v) {
    double total = 0;
    // Items are summed as quantity × unit price, so one item of 1 × 6 gives 6. VALOR_TOTAL stores
    // this total less the discount.
    for (const Item& i : v.itens)
        total += i.quantidade * i.unitario;
    // The sale number is padded to nine digits, so 77 becomes "000000077".
    const QString numero = QString::number(v.numero).rightJustified(9, '0');
    // A fixed prefix followed by the sale number padded to nine digits, kept to 44 characters.
    const QString chave =
        QString("3526120872321800018659900000100000%1").arg(v.numero, 9, 10, QChar('0')).left(44);
    // Series, model, status, integration flag, client and seller are fixed. Only the number,
    // contingency, key and money columns come from v.
    ambiente.Executa(
        local,
        "INSERT INTO NFE_CABECALHO (NUMERO,CODIGO_NUMERICO,CFE,SERIE,CODIGO_MODELO,DATA_HORA_EMISSAO,"
        "STATUS_NOTA,INTEGRA,CONTINGENCIA,CHAVECFE,VALOR_TOTAL_PRODUTOS,VALOR_DESCONTO,TROCO,ID_CLIENTE,"
        "ID_VENDEDOR,VALOR_TOTAL) VALUES (?,?,?,'1','59',?,3,0,?,?,?,?,?,1,2,?)",
        {numero, numero, v.numero, QDateTime(QDate(2026, 12, 15), QTime(12, 30)), v.contingencia, chave,
         total, v.desconto, v.troco, total - v.desconto});
    // The new ID is read back by CFE, so each sale stored in a database needs its own numero to be
    // found unambiguously.
    const int id = ambiente.Valor(local, "SELECT ID FROM NFE_CABECALHO WHERE CFE=?", {v.numero}).toInt();
    // Items are numbered 1, 2, 3… in list order.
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
    // Only the first argument of Concluido, the state text, is kept. Execute runs on this thread,
    // so estado is set by the time it returns.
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

void AmbienteIntegracao::PreparaProdutos(QSqlDatabase balcao, int quantos) {
    ambiente.Executa(balcao,
                     QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                             "INSERT INTO TBPRODUTO (CODIGO,DESCRICAO,UNIDADE,VENDA,REVENDA,CAIXA1,CFOPV,CST,"
                             "TECF) VALUES ('9' || LPAD(:I, 12, '0'), 'PRODUTO ' || :I, 'CX', 2.5, 1, 'S', "
                             "'5401', '0500', '02'); I = I + 1; END END")
                         .arg(quantos));
}

void AmbienteIntegracao::ConfereRetaguarda(QSqlDatabase local, QSqlDatabase balcao, const Esperado& e) {
    // Each expected sale must have exactly itensPorVenda item rows and one payment row in the back
    // office.
    for (const auto& [numero, serie] : e.vendas) {
        EXPECT_EQ(Conta(balcao, "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=? AND SERIE=?",
                        {numero, serie}),
                  e.itensPorVenda)
            << "venda " << numero << " série " << serie.toStdString();
        EXPECT_EQ(
            Conta(balcao, "SELECT COUNT(*) FROM TBTIPOPAGTOCP WHERE COO=? AND SERIE=?", {numero, serie}), 1)
            << "venda " << numero;
    }
    // No local sale with a nonzero CFE may be left without INTEGRA = 1.
    EXPECT_EQ(Conta(local, "SELECT COUNT(*) FROM NFE_CABECALHO WHERE CFE<>0 AND INTEGRA IS DISTINCT FROM 1"),
              0);
    for (auto i = e.estoqueInicial.cbegin(); i != e.estoqueInicial.cend(); ++i) {
        const double agora =
            ambiente.Valor(balcao, "SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO=?", {i.key()}).toDouble();
        const double auditado =
            ambiente
                .Valor(balcao,
                       "SELECT COALESCE(SUM(QTDEMOVIMENTADA),0) FROM TBAUDITORIA WHERE CODIGO=? "
                       "AND TABELAORIGEM='2'",
                       {i.key()})
                .toDouble();
        // Current stock must equal the starting stock plus the audited movements, and the starting
        // stock less the quantity sold. For a start of 10 with 1 sold, stock is 9 and the audit
        // sums to −1. Products missing from vendido count as 0 sold.
        EXPECT_NEAR(agora, i.value() + auditado, 1e-9) << i.key().toStdString();
        EXPECT_NEAR(agora, i.value() - e.vendido.value(i.key()), 1e-9) << i.key().toStdString();
    }
    // Imported products must match what PreparaProdutos wrote, with the name rebuilt from the
    // GTIN. No "9" product in the back office may be left without CAIXA1 = 'N'.
    if (e.produtosNovos > 0) {
        EXPECT_EQ(
            Conta(local,
                  "SELECT COUNT(*) FROM PRODUTO WHERE GTIN STARTING WITH '9' AND NOME='PRODUTO ' || "
                  "CAST(CAST(SUBSTRING(GTIN FROM 2) AS INTEGER) AS VARCHAR(12)) AND VALOR_VENDA=2.5 AND "
                  "CFOP='5405' AND ID_UNIDADE_PRODUTO=7 AND PICMS=12"),
            e.produtosNovos);
        EXPECT_EQ(
            Conta(balcao,
                  "SELECT COUNT(*) FROM TBPRODUTO WHERE CODIGO STARTING WITH '9' AND CAIXA1 IS DISTINCT "
                  "FROM 'N'"),
            0);
    }
}
