/*
 * Tests the checkout's integration with the back office. It first checks the pure mappings of
 * `MapeamentoIntegracao` (unit, CFOP/CST, ICMS rate, scale code, discount split, payment value).
 * The remaining tests run on the demo installation. Each one writes rows into the local (checkout)
 * and back-office databases, calls `integracao.Roda()` once or more, and checks the rows that
 * result on both sides. Together they cover sales and resends, contingency, cancellations, cash
 * movements, paged product import, refused and deleted products, the checkout's column name, the
 * imported registries, and direct stock movements.
 */
#include "AmbienteIntegracao.h"
#include "integration/EstoqueRetaguarda.h"
#include "integration/MapeamentoIntegracao.h"
#include "persistence/SenhaOperador.h"

#include <QSqlQuery>

namespace M = MapeamentoIntegracao;

TEST(MapeamentoIntegracao, UnidadesCfopAliquotasEBalanca) {
    // Unknown or empty units, as well as "U", all map to 2.
    const std::pair<const char*, int> unidades[] = {{"KG", 1}, {"CX", 7}, {"XYZ", 2}, {"", 2},
                                                    {"U", 2},  {"LT", 1}, {"MT", 3},  {"PC", 6}};
    for (const auto& [u, id] : unidades)
        EXPECT_EQ(M::UnidadeProduto(u), id) << u;
    // The third argument changes the CST: with "1", "0500" becomes "500"; with "3" it becomes
    // "060". The CFOP 5401 becomes 5405 in both cases, and "102" is padded to "0102".
    EXPECT_EQ(M::CfopCst("5401", "0500", "1"), qMakePair(QString("5405"), QString("500")));
    EXPECT_EQ(M::CfopCst("5401", "0500", "3"), qMakePair(QString("5405"), QString("060")));
    EXPECT_EQ(M::CfopCst("102", "1020", "1"), qMakePair(QString("0102"), QString("102")));
    // Codes 01–05 give fixed rates. "03" gives 18.5, the same value passed as the second argument.
    // "FF", "NN" and an empty code give 0.
    const std::pair<const char*, double> tecf[] = {{"01", 7},  {"02", 12}, {"03", 18.5}, {"04", 25},
                                                   {"05", 30}, {"FF", 0},  {"NN", 0},    {"", 0}};
    for (const auto& [t, picms] : tecf)
        EXPECT_DOUBLE_EQ(M::AliquotaIcms(t, 18.5), picms) << t;
    // With flag "1", the first eight characters of a numeric code are taken: "12345678999" →
    // 12345678. Letters, or flag "0", give 0.
    EXPECT_EQ(M::CodigoBalanca("1", "12345678999"), 12345678);
    EXPECT_EQ(M::CodigoBalanca("1", "ABC"), 0);
    EXPECT_EQ(M::CodigoBalanca("0", "123"), 0);
}

TEST(MapeamentoIntegracao, DescontoRateadoComORestoNoUltimoItemETrocoForaDoDinheiro) {
    // The discount of 10 is split by weight (30/90 each), giving 3.33 per item in cents. The last
    // item takes the remainder: 10 − 6.66 = 3.34.
    EXPECT_EQ(M::RateiaDesconto({30, 30, 30}, 90, 10), (QList<double>{3.33, 3.33, 3.34}));
    EXPECT_EQ(M::RateiaDesconto({30, 30}, 60, 0), (QList<double>{0, 0}));
    EXPECT_EQ(M::RateiaDesconto({30, 30}, 0, 5), (QList<double>{0, 5})); // no total: all on the last
    // Only cash has the change removed: 50 − 8 = 42. A card payment keeps its 50.
    EXPECT_DOUBLE_EQ(M::ValorPagamento("DINHEIRO", 50, 8), 42);
    EXPECT_DOUBLE_EQ(M::ValorPagamento("CARTAO DE CREDITO", 50, 8), 50);
}

class IntegradorTeste : public TesteComDemo {
protected:
    AmbienteIntegracao integracao{ambiente};
    QSqlDatabase Local() { return ambiente.Local(); }
    QSqlDatabase Balcao() { return ambiente.Balcao(); }
    int Conta(QSqlDatabase banco, const QString& sql, const QVariantList& valores = {}) {
        return integracao.Conta(banco, sql, valores);
    }
    // Three colas, a burger (its recipe moves its ingredients) and a guarana: 90.00 with
    // 10.00 off, paid 100.00 in cash with 10.00 change.
    int VendaPadrao(int numero = 31) {
        // The fourth and fifth fields are 10 and 10, matching the discount and change described
        // above.
        return integracao.NovaVenda({numero,
                                     {{"7899912340013", 3, 10}, {"201", 1, 30}, {"7899912340020", 1, 30}},
                                     {{1, 100}},
                                     10,
                                     10});
    }
};

TEST_F(IntegradorTeste, VendaChegaComItensPagamentosEstoqueEMarca) {
    // A second checkout with its own `TBPRODUTO` column, so the test can check that a sale marks
    // the other checkouts' columns.
    ambiente.Executa(Balcao(), "INSERT INTO TBPDV (NOME, ENV) VALUES ('CAIXA2', 'S')");
    ambiente.Executa(Balcao(), "ALTER TABLE TBPRODUTO ADD CAIXA2 VARCHAR(1)");
    const int id = VendaPadrao();
    const double cola = integracao.Estoque("7899912340013");
    const double pao = integracao.Estoque("701");

    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);

    EXPECT_EQ(ambiente.Valor(Local(), "SELECT INTEGRA FROM NFE_CABECALHO WHERE ID=?", {id}).toInt(), 1);
    QSqlQuery q(Balcao());
    ASSERT_TRUE(q.exec("SELECT CODIGO,QUANTIDADE,DESCONTO,VALORTOTAL,NUMEROECF,SERIE,NSERIE,VENDEDOR FROM "
                       "TBITENSVENDA WHERE NUMEROCUPOM=31 ORDER BY IDPDV"));
    QString linhas;
    while (q.next())
        linhas += QString("%1 %2 %3 %4 %5 %6 %7 %8")
                      .arg(q.value(0).toString(), q.value(1).toString(),
                           QString::number(q.value(2).toDouble(), 'f', 2),
                           QString::number(q.value(3).toDouble(), 'f', 2), q.value(4).toString(),
                           q.value(5).toString(), q.value(6).toString(), q.value(7).toString()) +
                  "; ";
    // Each line is 30 minus its share of the discount: 3.33 → 26.67, 26.67, then 3.34 → 26.66.
    EXPECT_EQ(linhas.toStdString(),
              "7899912340013 3 3.33 26.67 7 1 900004019 2; 201 1 3.33 26.67 7 1 900004019 2; "
              "7899912340020 1 3.34 26.66 7 1 900004019 2; ");
    // The payment is stored net of change: 100 − 10 = 90.
    EXPECT_EQ(
        ambiente.Valor(Balcao(), "SELECT VALOR FROM TBTIPOPAGTOCP WHERE COO=31 AND SERIE='1'").toDouble(),
        90);
    EXPECT_DOUBLE_EQ(integracao.Estoque("7899912340013"), cola - 3);
    EXPECT_DOUBLE_EQ(integracao.Estoque("701"), pao - 1); // the burger's bun, through its recipe
    EXPECT_EQ(
        Conta(Balcao(), "SELECT COUNT(*) FROM TBAUDITORIA WHERE DESCRICAO='Emissao de venda do CFE: 31'"),
        3 + 3);
    // the other checkout refreshes the sold products; this one's own column is untouched
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CAIXA2='S'"), 3);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CAIXA1='S'"), 0);
}

// The sale is sent, then flagged as not integrated and sent again twice.
TEST_F(IntegradorTeste, VendaReenviadaSubstituiAsLinhasEDevolveOEstoqueUmaVez) {
    const int id = VendaPadrao();
    const double cola = integracao.Estoque("7899912340013");
    integracao.Roda();
    for (int vez = 0; vez < 2; ++vez) {
        ambiente.Executa(Local(), "UPDATE NFE_CABECALHO SET INTEGRA=0 WHERE ID=?", {id});
        integracao.Roda();
    }
    // Each resend replaces the lines instead of adding to them, so there are still 3 items and 1
    // payment.
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=31"), 3);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBTIPOPAGTOCP WHERE COO=31"), 1);
    // The stock ends at exactly one sale's movement, and each of the two resends leaves one return
    // audit row for the cola.
    EXPECT_DOUBLE_EQ(integracao.Estoque("7899912340013"), cola - 3);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBAUDITORIA WHERE CODIGO='7899912340013' AND "
                              "DESCRICAO='Devolucao para Retransmissao do CFE: 31'"),
              2);
}

TEST_F(IntegradorTeste, ContingenciaNaoEnviadaEEstoqueParadoSemMOVESTCP) {
    // Sale 40 has its sixth field set to "SIM"; the test expects none of its lines in the back
    // office.
    integracao.NovaVenda({40, {{"7899912340013", 1, 5}}, {{1, 5}}, 0, 0, "SIM"});
    // With `MOVESTCP` set to 'NAO', sale 41 is sent but the cola stock stays where it was.
    ambiente.Executa(Balcao(), "UPDATE TBPARAMETROS SET MOVESTCP='NAO'");
    VendaPadrao(41);
    const double cola = integracao.Estoque("7899912340013");
    integracao.Roda();
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=40"), 0);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=41"), 3);
    EXPECT_DOUBLE_EQ(integracao.Estoque("7899912340013"), cola);
}

TEST_F(IntegradorTeste, CancelamentoDevolveEstoqueEApagaOCupom) {
    VendaPadrao();
    const double cola = integracao.Estoque("7899912340013");
    integracao.Roda();
    // After sale 31 is sent, it is recorded as cancelled, and a number-range voiding is added.
    ambiente.Executa(Local(), "INSERT INTO CANCELADOS (COO, ENVIADO) VALUES (31, 'N')");
    ambiente.Executa(Local(),
                     "INSERT INTO TBINUTILIZADOS (DATA,CODMOTIVO,MOTIVO,NINICIAL,NFINAL,PROTOCOLO,CHAVE) "
                     "VALUES ('2026-12-15','102','Inutilizacao homologada',50,50,'135','ID35')");
    // Two runs still leave exactly one cancellation row and one voiding row. The stock is back,
    // the coupon's items and payment are gone, and both local flags read 'S'.
    integracao.Roda();
    integracao.Roda();
    EXPECT_DOUBLE_EQ(integracao.Estoque("7899912340013"), cola);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=31"), 0);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBTIPOPAGTOCP WHERE COO=31"), 0);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBCANCELADOSCFE WHERE CUPOM=31"), 1);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBINUTILIZADOSCFE WHERE NINICIAL=50"), 1);
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT ENVIADO FROM CANCELADOS").toString(), "S");
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT INTEGRA FROM TBINUTILIZADOS").toString(), "S");
}

TEST_F(IntegradorTeste, SangriaSuprimentoEContasAReceberVaoUmaVez) {
    // A withdrawal, a supply and a receivable for client 2.
    ambiente.Executa(Local(), "INSERT INTO NFCE_SANGRIA (ID_NFCE_MOVIMENTO,DATA_SANGRIA,VALOR,INTEGRA) "
                              "VALUES (1,'2026-12-15',30,0)");
    ambiente.Executa(
        Local(),
        "INSERT INTO NFCE_SUPRIMENTO (ID_NFCE_MOVIMENTO,DATA_SUPRIMENTO,VALOR) VALUES (1,'2026-12-15',50)");
    ambiente.Executa(Local(),
                     "INSERT INTO FIN_LANCAMENTO_RECEBER (ID_CLIENTE,VALOR_TOTAL,DATA_LANCAMENTO,"
                     "NUMERO_DOCUMENTO,PRIMEIRO_VENCIMENTO) VALUES (2,80,'2026-12-15','31','2027-01-15')");
    // After two runs, each exists exactly once: the withdrawal as type 'R', the supply as type
    // 'A', and the receivable as document "CP31", still open.
    integracao.Roda();
    integracao.Roda();
    EXPECT_EQ(
        Conta(Balcao(), "SELECT COUNT(*) FROM TBCAIXA WHERE TIPO='R' AND DESCRICAO='SANGRIA' AND VALOR=30"),
        1);
    EXPECT_EQ(Conta(Balcao(),
                    "SELECT COUNT(*) FROM TBCAIXA WHERE TIPO='A' AND DESCRICAO='SUPRIMENTO' AND VALOR=50"),
              1);
    EXPECT_EQ(Conta(Balcao(),
                    "SELECT COUNT(*) FROM TBCONTASRECEBER WHERE DOCUMENTO='CP31' AND CODCLIENTE=2 AND "
                    "NECF='7' AND STATUS='EM ABERTO'"),
              1);
}

TEST_F(IntegradorTeste, ProdutosPendentesEmVariasPaginasChegamTodosNumaSoExecucao) {
    // 1 200 changed products: read by key, no page starts past rows still pending
    ambiente.Executa(Balcao(),
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1200) DO BEGIN "
                     "INSERT INTO TBPRODUTO (CODIGO,DESCRICAO,UNIDADE,VENDA,REVENDA,CAIXA1,CFOPV,CST,TECF,"
                     "CLASSIFICACAO) VALUES ('9' || LPAD(:I, 12, '0'), 'PRODUTO ' || :I, 'CX', 2.5, 1, 'S', "
                     "'5401', '0500', '02', '99999999'); I = I + 1; END END");
    // Gives the products' class a national rate of 10 and a state rate of 8.
    ambiente.Executa(Balcao(), "INSERT INTO TBIBPTAX (CODIGO,ALIQNAC,ESTADUAL) VALUES ('99999999', 10, 8)");
    // A single run must bring all 1 200 products and leave none of them pending.
    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);
    EXPECT_EQ(Conta(Local(), "SELECT COUNT(*) FROM PRODUTO WHERE GTIN STARTING WITH '9'"), 1200);
    EXPECT_EQ(
        Conta(Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CAIXA1 IS DISTINCT FROM 'N' AND REVENDA=1"), 0);
    QSqlQuery q(Local());
    // Product I = 7 is GTIN '9' + "000000000007". Its unit 'CX' becomes 7; CFOP/CST 5401/0500
    // become 5405/500; TECF "02" becomes 12; the tax is 2.5 × (10 + 8) / 100 = 0.45.
    ASSERT_TRUE(q.exec("SELECT ID_UNIDADE_PRODUTO,CFOP,CST,PICMS,IMPOSTO,DESCRICAO_PDV FROM PRODUTO WHERE "
                       "GTIN='9000000000007'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString(), "5405");
    EXPECT_EQ(q.value(2).toString(), "500");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 2.5 * 18 / 100);
    EXPECT_EQ(q.value(5).toString(), "PRODUTO 7");
}

TEST_F(IntegradorTeste, ProdutoRecusadoPeloCaixaFicaPendenteEOsOutrosChegam) {
    integracao.PreparaProdutos(Balcao(), 1200);
    // A local trigger rejects exactly one of the 1 200 products.
    ambiente.Executa(Local(), "CREATE EXCEPTION PRODUTO_RECUSADO 'produto recusado'");
    ambiente.Executa(Local(), "CREATE TRIGGER RECUSA_PRODUTO FOR PRODUTO BEFORE INSERT OR UPDATE AS BEGIN "
                              "IF (NEW.GTIN = '9000000000600') THEN EXCEPTION PRODUTO_RECUSADO; END");
    // The run still ends online. The other 1199 products arrive and are marked 'N', while the
    // refused one keeps `CAIXA1='S'`, so a later run tries it again.
    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);
    EXPECT_EQ(Conta(Local(), "SELECT COUNT(*) FROM PRODUTO WHERE GTIN STARTING WITH '9'"), 1199);
    EXPECT_EQ(
        ambiente.Valor(Balcao(), "SELECT CAIXA1 FROM TBPRODUTO WHERE CODIGO='9000000000600'").toString(),
        "S");
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CODIGO STARTING WITH '9' AND CAIXA1='N'"),
              1199);
}

TEST_F(IntegradorTeste, ProdutoApagadoSaiDoCaixaSemAfetarAVendaEmAndamento) {
    ASSERT_EQ(Conta(Local(), "SELECT COUNT(*) FROM PRODUTO WHERE ID=13"), 1);
    // Sale 55 sells the product with ID 13. Setting `CFE` and `STATUS_NOTA` to 0 keeps the sale in
    // progress.
    const int id = integracao.NovaVenda({55, {{"7899912340013", 2, 6}}, {{1, 12}}});
    ambiente.Executa(Local(), "UPDATE NFE_CABECALHO SET CFE=0, STATUS_NOTA=0 WHERE ID=?",
                     {id}); // still in progress
    // `ACAO='D'` with the pending mark removes product 13 from the checkout. The sale's item line
    // in `NFE_DETALHE` stays.
    ambiente.Executa(Balcao(), "UPDATE TBPRODUTO SET ACAO='D', CAIXA1='S' WHERE CODIGO='7899912340013'");
    integracao.Roda();
    EXPECT_EQ(Conta(Local(), "SELECT COUNT(*) FROM PRODUTO WHERE ID=13"), 0);
    EXPECT_EQ(Conta(Local(), "SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?", {id}), 1);
    // issued afterwards, the sale still reaches the back office with its item
    ambiente.Executa(Local(), "UPDATE NFE_CABECALHO SET CFE=55, STATUS_NOTA=3 WHERE ID=?", {id});
    integracao.Roda();
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=55"), 1);
}

TEST_F(IntegradorTeste, ColunaDoCaixaConferidaComAsColunasReais) {
    // A column missing from `TBPRODUTO`, and a name that is not a plain column name, each stop the
    // run with their own state text.
    const std::pair<const char*, const char*> casos[] = {
        {"CAIXA9",
         "Produtos  -  - A coluna do caixa \"CAIXA9\" não existe na tabela TBPRODUTO da retaguarda."},
        {"CAIXA1='N' OR 1=1 --",
         "Produtos  -  - Nome de coluna do caixa inválido: \"CAIXA1='N' OR 1=1 --\"."},
    };
    ambiente.Executa(Balcao(), "UPDATE TBCLIENTES SET CAIXA1='S'");
    for (const auto& [coluna, estado] : casos) {
        integracao.Parametros(coluna);
        EXPECT_EQ(integracao.Roda(), estado);
        // The two clients marked 'S' stay marked, so the run stops before importing clients.
        EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBCLIENTES WHERE CAIXA1='S'"), 2)
            << "the run ends there";
    }
    // a checkout of TBPDV without its column in TBPRODUTO is left out of the marks
    integracao.Parametros();
    // CAIXA3 exists in `TBPDV` but has no column in `TBPRODUTO`. The sale is still sent, with all
    // 3 lines.
    ambiente.Executa(Balcao(), "INSERT INTO TBPDV (NOME, ENV) VALUES ('CAIXA3', 'S')");
    VendaPadrao();
    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=31"), 3);
}

TEST_F(IntegradorTeste, CadastrosEEmpresaChegamDaRetaguarda) {
    // Empties the local operators and payment types, so everything checked below comes from the
    // back office.
    ambiente.Executa(Local(), "DELETE FROM NFCE_OPERADOR");
    ambiente.Executa(Local(), "DELETE FROM NFCE_TIPO_PAGAMENTO");
    ambiente.Executa(Balcao(), "UPDATE TBVENDEDORES SET CAIXA1='S'");
    ambiente.Executa(Balcao(), "UPDATE TBVENDEDORES SET SENHA='segredo' WHERE ID=3");
    ambiente.Executa(Balcao(),
                     "INSERT INTO TBPERMISSOES (IDUSUARIO,CK189,CK190,CK191,MF2,CK141,CK142) VALUES "
                     "(3,'S','N','S','S','N','S')");
    ambiente.Executa(Balcao(), "UPDATE TBFORMAPGTO SET CAIXA1='S'");
    // Clients with a NULL mark are treated as pending; afterwards none is left other than 'N'.
    ambiente.Executa(Balcao(), "UPDATE TBCLIENTES SET CAIXA1=NULL");
    // The CPF is invalid, and it is still copied as it stands.
    ambiente.Executa(Balcao(), "UPDATE TBCLIENTES SET CNPJCPF='111.111.111-12' WHERE ID=2"); // invalid CPF
    ambiente.Executa(Balcao(), "UPDATE TBEMPRESA SET RAZAO='LOJA NOVA LTDA'");

    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);

    EXPECT_EQ(Conta(Local(), "SELECT COUNT(*) FROM NFCE_OPERADOR"), 5);
    QSqlQuery o(Local());
    // The back-office password arrives only as a hash, checked against "segredo". The six
    // back-office flags become the six local rights in order, with 'S' mapped to "SIM" and 'N'
    // mapped to "NAO".
    ASSERT_TRUE(o.exec("SELECT LOGIN,SENHA,F8,F9,F10,MF2,MFF8,LIBERA FROM NFCE_OPERADOR WHERE ID=3"));
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.value(0).toString(), "JOAO SILVA");
    EXPECT_TRUE(SenhaOperador::EhHash(o.value(1).toString()));
    EXPECT_TRUE(SenhaOperador::Confere("segredo", o.value(1).toString()));
    QStringList direitos;
    for (int i = 2; i < 8; ++i)
        direitos << o.value(i).toString();
    EXPECT_EQ(direitos, (QStringList{"SIM", "NAO", "SIM", "SIM", "NAO", "SIM"}));
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT CODIGO FROM NFCE_TIPO_PAGAMENTO WHERE ID=1").toString(), "01");
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT PERMITE_TROCO FROM NFCE_TIPO_PAGAMENTO WHERE ID=1").toString(),
              "S");
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT GERA_PARCELAS FROM NFCE_TIPO_PAGAMENTO WHERE ID=5").toString(),
              "S");
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT CPF_CNPJ FROM CLIENTE WHERE ID=2").toString(),
              "111.111.111-12");
    EXPECT_EQ(Conta(Balcao(), "SELECT COUNT(*) FROM TBCLIENTES WHERE CAIXA1 IS DISTINCT FROM 'N'"), 0);
    // The company name reaches both `NFCE_CONFIGURACAO` and `EMPRESA`.
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT RAZAOSOCIAL FROM NFCE_CONFIGURACAO").toString(),
              "LOJA NOVA LTDA");
    EXPECT_EQ(ambiente.Valor(Local(), "SELECT RAZAO_SOCIAL FROM EMPRESA").toString(), "LOJA NOVA LTDA");
}

TEST_F(IntegradorTeste, MovimentaEstoqueDaListaDeVendasComReceitaERetornavel) {
    // Makes 705 the cola's returnable container.
    ambiente.Executa(
        Balcao(), "UPDATE TBPRODUTO SET RETORNAVEL='SIM', CODRETORNAVEL='705' WHERE CODIGO='7899912340013'");
    const double cola = integracao.Estoque("7899912340013");
    const double bacon = integracao.Estoque("705");
    QString ok;
    // Moving 2 colas out brings 2 of item 705 back in.
    MovimentaEstoque("1", "7899912340013", "2", ok, "Teste", {}, 2);
    EXPECT_EQ(ok, "OK");
    EXPECT_DOUBLE_EQ(integracao.Estoque("7899912340013"), cola - 2);
    EXPECT_DOUBLE_EQ(integracao.Estoque("705"), bacon + 2); // the container comes back in
    // An unknown code still answers "OK".
    MovimentaEstoque("0", "NAOEXISTE", "2", ok, "Teste", {}, 1);
    EXPECT_EQ(ok, "OK");
}
