/*
 * Checks the demo databases the tests start from: the local checkout database and the back-office
 * one reached through ambiente.Balcao, both queried through Firebird's RDB$ system tables. It
 * verifies the tables each database must have, that demo passwords are libsodium Argon2id hashes
 * of 1234, that inserts without explicit keys get fresh IDs, and that demo products agree across
 * the two databases. Tabelas lists user tables, SenhaConfere verifies a stored hash, and
 * DigitoEan13Valido checks an EAN-13 check digit.
 */
#include "AmbienteTeste.h"

#include <QSqlQuery>
#include <QStringList>
#include <cstring>
#include <sodium.h>

namespace {

// The tables the value objects are mapped onto.
const QStringList TabelasValueObjects = {"NFCE_CAIXA",
                                         "EMPRESA_ENDERECO",
                                         "EMPRESA",
                                         "NFCE_TURNO",
                                         "NFCE_OPERADOR",
                                         "NFCE_FECHAMENTO",
                                         "NFCE_SUPRIMENTO",
                                         "NFCE_SANGRIA",
                                         "NFCE_MOVIMENTO",
                                         "NFCE_POSICAO_COMPONENTES",
                                         "NFCE_RESOLUCAO",
                                         "NFCE_CONFIGURACAO_BALANCA",
                                         "NFCE_CONFIGURACAO_LEITOR_SER",
                                         "NFCE_CONFIGURACAO",
                                         "NFCE_TIPO_PAGAMENTO",
                                         "CFOP",
                                         "TRIBUT_OPERACAO_FISCAL",
                                         "NFE_EMITENTE",
                                         "NFE_DESTINATARIO",
                                         "NFE_LOCAL_RETIRADA",
                                         "NFE_LOCAL_ENTREGA",
                                         "NFE_ACESSO_XML",
                                         "NFE_TRANSPORTE_REBOQUE",
                                         "NFE_TRANSPORTE_VOLUME_LACRE",
                                         "NFE_TRANSPORTE_VOLUME",
                                         "NFE_TRANSPORTE",
                                         "NFE_FATURA",
                                         "NFE_CANA_FORNECIMENTO_DIARIO",
                                         "NFE_CANA_DEDUCOES_SAFRA",
                                         "NFE_CANA",
                                         "NFE_REFERENCIADA",
                                         "NFE_NF_REFERENCIADA",
                                         "NFE_CTE_REFERENCIADO",
                                         "NFE_PROD_RURAL_REFERENCIADA",
                                         "NFE_CUPOM_FISCAL_REFERENCIADO",
                                         "UNIDADE_PRODUTO",
                                         "PRODUTO",
                                         "NFE_DET_ESPECIFICO_VEICULO",
                                         "NFE_DET_ESPECIFICO_COMBUSTIVEL",
                                         "NFE_DETALHE_IMPOSTO_ICMS",
                                         "NFE_DETALHE_IMPOSTO_IPI",
                                         "NFE_DETALHE_IMPOSTO_II",
                                         "NFE_DETALHE_IMPOSTO_PIS",
                                         "NFE_DETALHE_IMPOSTO_COFINS",
                                         "NFE_DETALHE_IMPOSTO_ISSQN",
                                         "NFE_IMPORTACAO_DETALHE",
                                         "NFE_DECLARACAO_IMPORTACAO",
                                         "NFE_EXPORTACAO",
                                         "NFE_DET_ESPECIFICO_MEDICAMENTO",
                                         "NFE_DET_ESPECIFICO_ARMAMENTO",
                                         "NFE_DETALHE",
                                         "NFE_DUPLICATA",
                                         "NFE_FORMA_PAGAMENTO",
                                         "NFE_PROCESSO_REFERENCIADO",
                                         "FISCAL_NOTA_FISCAL_ENTRADA",
                                         "NFE_CABECALHO",
                                         "FIN_PARCELA_RECEBER",
                                         "FIN_LANCAMENTO_RECEBER",
                                         "CLIENTE",
                                         "DAV_DETALHE",
                                         "DAV_CABECALHO",
                                         "VENDEDOR",
                                         "NFE_CONFIGURACAO",
                                         "NFE_NUMERO",
                                         "PRODUTO_LOTE"};

// RDB$SYSTEM_FLAG = 0 leaves out system tables and a null RDB$VIEW_BLR leaves out views; TRIM
// strips the padding of the fixed-width name column so names compare exactly.
QStringList Tabelas(QSqlDatabase banco) {
    QSqlQuery q(banco);
    q.exec("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS "
           "NULL");
    QStringList tabelas;
    while (q.next())
        tabelas << q.value(0).toString();
    return tabelas;
}

bool SenhaConfere(const QString& hash, const char* senha) {
    const QByteArray h = hash.toLatin1();
    // crypto_pwhash_str_verify returns 0 only when the password matches the encoded hash, which
    // also carries its own algorithm, salt and cost settings.
    return crypto_pwhash_str_verify(h.constData(), senha, strlen(senha)) == 0;
}

// Needs at least 13 digit characters. Digits at even indexes weigh 1 and those at odd indexes
// weigh 3, and the check digit brings the sum up to a multiple of ten. Example: eleven zeros then
// 1 give a sum of 3, so the thirteenth digit must be 7.
bool DigitoEan13Valido(const QString& codigo) {
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += codigo[i].digitValue() * (i % 2 ? 3 : 1);
    // The outer % 10 turns 10 into 0, so a sum that is already a multiple of ten, such as 20,
    // needs check digit 0.
    return (10 - soma % 10) % 10 == codigo[12].digitValue();
}

} // namespace

class BancoDemo : public TesteComDemo {};

TEST_F(BancoDemo, CriaAsTabelasDeCadaBanco) {
    const QStringList local = Tabelas(ambiente.Local());
    // Pins the list at 65 names, so adding or dropping a mapped table makes this test fail until
    // the list is updated.
    EXPECT_EQ(TabelasValueObjects.size(), 65);
    for (const QString& t :
         TabelasValueObjects + QStringList{"VERSAO", "CANCELADOS", "TBINUTILIZADOS", "TBCERTIFICADO"})
        EXPECT_TRUE(local.contains(t)) << t.toStdString();

    // The back-office database is only checked to contain these thirteen tables, not to have
    // exactly this set.
    const QStringList balcao = Tabelas(ambiente.Balcao());
    for (const char* t : {"TBPARAMETROS", "TBPERMISSOES", "TBPRODUTO", "TBGRUPOS", "TBVENDEDORES",
                          "TBCOMANDA_DETALHE", "TBTODOCAIXA", "TBANTECIPADO", "TBAUDITORIA",
                          "PRE_VENDA_CABECALHO", "PRE_VENDA_DETALHE", "TBNUMVENDA", "TBNUMVENDA1"})
        EXPECT_TRUE(balcao.contains(t)) << t;
}

// Three password columns, one local and two back-office, are each checked for both demo logins,
// gerente and caixa.
TEST_F(BancoDemo, SenhasDemoSaoHashesArgon2idDe1234) {
    const struct {
        QSqlDatabase banco;
        const char* sql;
    } casos[] = {
        {ambiente.Local(), "SELECT SENHA FROM NFCE_OPERADOR WHERE LOGIN = ?"},
        {ambiente.Balcao(), "SELECT SENHA FROM TBUSUARIOS WHERE USUARIO = ?"},
        {ambiente.Balcao(), "SELECT SENHA FROM TBVENDEDORES WHERE NOME = ?"},
    };
    for (const auto& caso : casos)
        for (const char* login : {"gerente", "caixa"}) {
            const QString hash = ambiente.Valor(caso.banco, caso.sql, {login}).toString();
            EXPECT_TRUE(hash.startsWith("$argon2id$")) << caso.sql << " " << login;
            EXPECT_TRUE(SenhaConfere(hash, "1234")) << caso.sql << " " << login;
            // A wrong password must be rejected, so a check that accepts anything cannot pass.
            EXPECT_FALSE(SenhaConfere(hash, "4321")) << caso.sql << " " << login;
        }
}

// Rows loaded with explicit keys must not leave the generators behind them.
TEST_F(BancoDemo, NovasLinhasRecebemChavesLivres) {
    // Each insert leaves ID out, so the database supplies the key. For every table the test
    // asserts only that RETURNING gives back a positive ID.
    const struct {
        QSqlDatabase banco;
        const char* sql;
    } casos[] = {
        {ambiente.Local(), "INSERT INTO PRODUTO (GTIN, NOME) VALUES ('999', 'NOVO') RETURNING ID"},
        {ambiente.Local(), "INSERT INTO NFCE_OPERADOR (LOGIN) VALUES ('novo') RETURNING ID"},
        {ambiente.Local(), "INSERT INTO NFCE_TIPO_PAGAMENTO (DESCRICAO) VALUES ('VALE') RETURNING ID"},
        {ambiente.Local(), "INSERT INTO CLIENTE (NOME) VALUES ('NOVO') RETURNING ID"},
        {ambiente.Balcao(), "INSERT INTO TBPRODUTO (CODIGO, DESCRICAO) VALUES ('999', 'NOVO') RETURNING ID"},
        {ambiente.Balcao(), "INSERT INTO TBCOMANDA_DETALHE (MESA) VALUES (1) RETURNING ID"},
        {ambiente.Balcao(),
         "INSERT INTO TBOPCOES (CODPRODUTO, DESCRICAO) VALUES ('101', 'NOVO') RETURNING ID"},
    };
    for (const auto& caso : casos)
        EXPECT_GT(ambiente.Valor(caso.banco, caso.sql).toInt(), 0) << caso.sql;
}

TEST_F(BancoDemo, LojaDemoCoerenteEntreOsBancos) {
    // Exactly one configuration row is expected, in SAT mode, and at least 30 back-office products
    // with neither EXCLU nor CONSUMO equal to '1'.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFCE_CONFIGURACAO").toInt(), 1);
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT APLICACAO FROM NFCE_CONFIGURACAO").toString().toStdString(),
        "SAT");
    EXPECT_GE(
        ambiente
            .Valor(ambiente.Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE EXCLU <> '1' AND CONSUMO <> '1'")
            .toInt(),
        30);

    // Every local product is the checkout's copy of a back-office product marked as current.
    QSqlQuery local(ambiente.Local());
    ASSERT_TRUE(local.exec("SELECT ID, GTIN FROM PRODUTO"));
    while (local.next()) {
        const QString gtin = local.value(1).toString();
        // The back-office row must match the local product on both ID and code and have CAIXA1 =
        // 'N'; with no matching row the value cannot be 'N' and the case fails.
        EXPECT_EQ(ambiente
                      .Valor(ambiente.Balcao(), "SELECT CAIXA1 FROM TBPRODUTO WHERE ID = ? AND CODIGO = ?",
                             {local.value(0), gtin})
                      .toString()
                      .toStdString(),
                  "N")
            << gtin.toStdString();
        // Only 13-character codes get the EAN-13 check; other lengths are skipped.
        if (gtin.size() == 13) {
            EXPECT_TRUE(DigitoEan13Valido(gtin)) << gtin.toStdString();
        }
    }
}

// An order line is inserted without additions and the map sums TOTAL + ACRESCIMO.
TEST_F(BancoDemo, LinhaDePedidoSemAdicionaisSomaNoConsumoDaMesa) {
    // ACRESCIMO is left out of the insert, so reaching 13 needs that column to default to 0. In
    // SQL, TOTAL + NULL is NULL, and SUM would then skip the line.
    ambiente.Executa(ambiente.Balcao(),
                     "INSERT INTO TBCOMANDA_DETALHE (MESA, DATA, QTDE, VALOR, TOTAL, STATUS, SEL, CANCELADO) "
                     "VALUES (20, CURRENT_DATE, 2, 6.5, 13, 'A', 'S', 'N')");
    EXPECT_DOUBLE_EQ(
        ambiente
            .Valor(ambiente.Balcao(),
                   "SELECT SUM(TOTAL+ACRESCIMO) FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS=? AND "
                   "CANCELADO=?",
                   {20, "A", "N"})
            .toDouble(),
        13.0);
}
