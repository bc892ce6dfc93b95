// The integration thread against a back office served by a Firebird server over loopback:
// the import of 100 000 changed products into a checkout without products, beside the
// floor of 100 000 bare inserts into the local product table, and the send of 1 000 sales
// of 10 items. The checkout's database runs with forced writes, as an installation does.
#include "Comum.h"
#include "ServidorFirebirdLocal.h"
#include "config/ArquivoIni.h"
#include "config/ComandoFirebird.h"
#include "integration/Integrador.h"
#include "persistence/Transacao.h"

#include <QFile>
#include <QThread>

namespace {

// PDV_BENCH_PRODUTOS changes the number of products (for a quick look).
const int Produtos = qEnvironmentVariableIsSet("PDV_BENCH_PRODUTOS")
                         ? qEnvironmentVariableIntValue("PDV_BENCH_PRODUTOS")
                         : 100000;
// These two constants size both the pending sales and the final check, which expects Vendas ×
// ItensPorVenda = 10 000 rows in TBITENSVENDA.
constexpr int Vendas = 1000;
constexpr int ItensPorVenda = 10;

// Like bench::Executa, but on the connection it is given, so it serves the back office as well. A
// failed statement ends the program.
void Executa(QSqlDatabase banco, const QString& sql) {
    QSqlQuery q(banco);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The demo installation with its back office (the demo store) on a server of its own.
struct LojaServidor {
    // Each failure leaves its reason in `erro` and returns, leaving `loja` null, so callers test
    // `erro` first. The order is: server up, back-office database created on it, demo installation
    // built, its files pointed at the server, then the back-office connection reopened.
    LojaServidor() {
        // Empty text means a server can be run. Anything else becomes the skip reason.
        if (const QString motivo = ServidorFirebirdLocal::Indisponivel(); !motivo.isEmpty()) {
            erro = motivo;
            return;
        }
        if (!servidor.Inicia(60)) {
            erro = "o servidor Firebird não subiu";
            return;
        }
        const QString local = servidor.Local("TALVORA.FDB");
        // a server just started may refuse the first login for a moment
        for (int tentativa = 1;; ++tentativa) {
            try {
                // Up to five attempts, one second apart. The file a failed attempt may have left
                // is removed so the next creation starts over, and the fifth failure's text
                // becomes `erro`.
                BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(local), servidor.Senha,
                                                   {":/db/backoffice", ":/db/demo/backoffice"});
                break;
            } catch (const ErroBanco& e) {
                if (tentativa == 5) {
                    erro = e.what();
                    return;
                }
                QFile::remove(servidor.pasta.filePath("TALVORA.FDB"));
                QThread::sleep(1);
            }
        }
        // LojaDemo's constructor has already opened both connections. The files written below are
        // followed by a new ConectarBalcao, so the back-office connection ends on the server
        // database.
        loja = std::make_unique<bench::LojaDemo>();
        ArquivoIni::Grava(loja->Pasta() + "Conexao.ini", "BancoDados", "Senha", servidor.Senha);
        // Names the checkout CAIXA1, the same name as the TBPRODUTO column that the import's
        // products are marked with.
        ArquivoIni::Grava(loja->Pasta() + "PARAM.ini", "CAIXA", "CAIXA", "CAIXA1");
        // The back-office connection description points at the server database through localhost.
        QFile conn(loja->Pasta() + "Firebird_Balcao_conn.txt");
        conn.open(QIODevice::WriteOnly | QIODevice::Truncate);
        conn.write(("DriverName=Firebird\nHostName=localhost\nDatabase=" + local + "\n").toUtf8());
        conn.close();
        FDataModuleConexao().ConectarBalcao("Firebird");
    }

    // `servidor` is declared before `loja`, so the demo installation and its connections are
    // destroyed before the server object.
    ServidorFirebirdLocal servidor;
    std::unique_ptr<bench::LojaDemo> loja;
    QString erro;
};

// Fills the back office once, on the server side, with Produtos products marked CAIXA1='S'. Each
// timed step is then one IntegraProdutos into an emptied local PRODUTO table.
void BM_ImportaProdutos(benchmark::State& estado) {
    LojaServidor loja;
    if (!loja.erro.isEmpty()) {
        estado.SkipWithError(loja.erro.toStdString().c_str());
        return;
    }
    QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
    Executa(balcao,
            QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO TBPRODUTO (CODIGO,CODLOJA,DESCRICAO,UNIDADE,VENDA,ESTOQUE,REVENDA,CAIXA1,"
                    "CFOPV,CST,CSTPIS,TECF,CLASSIFICACAO,ORIGEM) VALUES (7890000000000 + :I, :I, 'PRODUTO "
                    "DE TESTE ' || :I, 'UN', 1.99 + MOD(:I, 100), 100, 1, 'S', '5102', '0102', '01', "
                    "'NN', '19059090', '0'); I = I + 1; END END")
                .arg(Produtos));
    // The integrator connects once, outside the timed steps, and disconnects after the final
    // check.
    Integrador integrador(ConfiguracaoIntegrador::DoPrograma(true));
    integrador.Conecta();
    bench::MedePassos(
        estado,
        [&] {
            // Untimed before each step: the checkout loses all its products and every back-office
            // product is marked again. This way each step starts from the same state.
            Executa(FDataModuleConexao().Conexao(), "DELETE FROM PRODUTO");
            Executa(balcao, "UPDATE TBPRODUTO SET CAIXA1='S'");
        },
        [&] { integrador.IntegraProdutos(); });
    QSqlQuery q(FDataModuleConexao().Conexao());
    // After the last step, the local table must hold at least Produtos rows, or the run is marked
    // as failed.
    if (!q.exec("SELECT COUNT(*) FROM PRODUTO") || !q.next() || q.value(0).toInt() < Produtos)
        estado.SkipWithError("os produtos não chegaram todos");
    integrador.Desconecta();
}
// UseManualTime reports the time MedePassos sets for each step alone, leaving out the preparation.
BENCHMARK(BM_ImportaProdutos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The floor: 100 000 bare inserts into PRODUTO in one transaction through the Qt driver.
void BM_PisoInsercaoProdutos(benchmark::State& estado) {
    // Local database only, with no server, so the floor is free of network and back-office cost.
    bench::LojaDemo loja;
    QSqlDatabase local = FDataModuleConexao().Conexao();
    // Each step inserts Produtos rows with one prepared statement inside a single Transacao,
    // committed at the end. A failed insert throws, and MedePassos turns that into a skipped run.
    bench::MedePassos(
        estado, [&] { Executa(local, "DELETE FROM PRODUTO"); },
        [&] {
            Transacao transacao(local);
            QSqlQuery q(local);
            q.prepare(
                "INSERT INTO PRODUTO (ID, GTIN, NOME, DESCRICAO_PDV, VALOR_VENDA, QUANTIDADE_ESTOQUE) VALUES "
                "(?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < Produtos; ++i) {
                q.bindValue(0, i + 1);
                // Row i gets ID i + 1 and GTIN 7890000000000 + i, the same codes as the import's
                // products. For example, i = 0 gives ID 1.
                q.bindValue(1, QString::number(7890000000000LL + i));
                q.bindValue(2, QString("PRODUTO DE TESTE %1").arg(i));
                q.bindValue(3, QString("PRODUTO DE TESTE %1").arg(i));
                q.bindValue(4, 1.99 + i % 100);
                q.bindValue(5, 100.0);
                if (!q.exec())
                    throw std::runtime_error(q.lastError().text().toStdString());
            }
            transacao.Confirma();
        });
}
BENCHMARK(BM_PisoInsercaoProdutos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// 1 000 issued sales of 10 items (three products) and one payment each, pending in the checkout.
void GravaVendasPendentes(QSqlDatabase local) {
    Executa(local,
            QString("EXECUTE BLOCK AS DECLARE V INTEGER = 0; DECLARE I INTEGER; DECLARE ID INTEGER; BEGIN "
                    "WHILE (V < %1) DO BEGIN INSERT INTO NFE_CABECALHO (NUMERO,CODIGO_NUMERICO,CFE,SERIE,"
                    "CODIGO_MODELO,DATA_HORA_EMISSAO,STATUS_NOTA,INTEGRA,CHAVECFE,VALOR_TOTAL_PRODUTOS,"
                    "VALOR_DESCONTO,TROCO,ID_CLIENTE,ID_VENDEDOR) VALUES (LPAD(:V + 1, 9, '0'), LPAD(:V + 1, "
                    "9, '0'), :V + 1, '1', '59', CURRENT_TIMESTAMP, 3, 0, 'CFe' || :V, 60, 1, 0, 1, 2) "
                    "RETURNING ID INTO :ID; I = 0; WHILE (I < %2) DO BEGIN INSERT INTO NFE_DETALHE "
                    "(ID_NFE_CABECALHO,NUMERO_ITEM,CODIGO_PRODUTO,QUANTIDADE_COMERCIAL,"
                    "VALOR_UNITARIO_COMERCIAL,VALOR_TOTAL,VALOR_OUTRAS_DESPESAS) VALUES (:ID, :I + 1, "
                    "CASE MOD(:I, 3) WHEN 0 THEN '7899912340013' WHEN 1 THEN '7899912340020' ELSE "
                    "'7899912340037' END, 1, 6, 6, 0); I = I + 1; END INSERT INTO NFE_FORMA_PAGAMENTO "
                    "(ID_NFE_CABECALHO,ID_NFCE_TIPO_PAGAMENTO,VALOR) VALUES (:ID, 1, 59); V = V + 1; END END")
                .arg(Vendas)
                .arg(ItensPorVenda));
}

// Empties the three back-office tables that the floor's statement writes, so each step starts with
// none of their rows.
void ApagaVendasDaRetaguarda(QSqlDatabase balcao) {
    for (const char* sql :
         {"DELETE FROM TBITENSVENDA", "DELETE FROM TBTIPOPAGTOCP", "DELETE FROM TBAUDITORIA"})
        Executa(balcao, sql);
}

// The sales step; argument: the back office's forced writes (1 on, as a server normally runs; 0 off,
// to see the step's own cost apart from the synchronous page writes of each sale's commit).
void BM_EnviaVendas(benchmark::State& estado) {
    LojaServidor loja;
    if (!loja.erro.isEmpty()) {
        estado.SkipWithError(loja.erro.toStdString().c_str());
        return;
    }
    QSqlDatabase local = FDataModuleConexao().Conexao();
    QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
    // The pending sales are written once. Each step's preparation resets INTEGRA to 0 on all of
    // them and clears the back-office tables, so every step starts from the same pending sales.
    GravaVendasPendentes(local);
    // Forced writes on the server database follow the benchmark argument: 1 turns them on and 0
    // turns them off.
    BancoFirebird::DefineGravacaoForcada(LocalBanco::DeTexto(loja.servidor.Local("TALVORA.FDB")),
                                         loja.servidor.Senha, estado.range(0) != 0);
    Integrador integrador(ConfiguracaoIntegrador::DoPrograma(true));
    integrador.Conecta();
    bench::MedePassos(
        estado,
        [&] {
            Executa(local, "UPDATE NFE_CABECALHO SET INTEGRA=0");
            ApagaVendasDaRetaguarda(balcao);
        },
        [&] { integrador.IntegraVendas(); });
    QSqlQuery q(balcao);
    // Exactly Vendas × ItensPorVenda = 10 000 item rows must be in TBITENSVENDA after the last
    // step.
    if (!q.exec("SELECT COUNT(*) FROM TBITENSVENDA") || !q.next() ||
        q.value(0).toInt() != Vendas * ItensPorVenda)
        estado.SkipWithError("as vendas não chegaram todas");
    integrador.Desconecta();
}
// Registered twice, once for each value of "forcada", so the two runs can be compared.
BENCHMARK(BM_EnviaVendas)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The floor of one back-office transaction per sale: each sale's rows (10 items, their stock
// moves and audit records, one payment) written by one statement on the server and committed,
// 1 000 times, with the same forced-writes argument.
void BM_PisoVendas(benchmark::State& estado) {
    LojaServidor loja;
    if (!loja.erro.isEmpty()) {
        estado.SkipWithError(loja.erro.toStdString().c_str());
        return;
    }
    QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
    BancoFirebird::DefineGravacaoForcada(LocalBanco::DeTexto(loja.servidor.Local("TALVORA.FDB")),
                                         loja.servidor.Senha, estado.range(0) != 0);
    // Prepared once. Its single parameter is the sale number N. One execution writes one payment
    // and then ItensPorVenda items, each with a stock decrement on TBPRODUTO and an audit row.
    ComandoFirebird venda(
        QString(
            "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; DECLARE C VARCHAR(20); BEGIN "
            "INSERT INTO TBTIPOPAGTOCP (IDFORMA,VALOR,COO,SERIE,DATA) VALUES (1, 59, :N, '1', "
            "CURRENT_TIMESTAMP); "
            "WHILE (I < %1) DO BEGIN C = CASE MOD(:I, 3) WHEN 0 THEN '7899912340013' WHEN 1 THEN "
            "'7899912340020' ELSE '7899912340037' END; "
            "INSERT INTO TBITENSVENDA (NUMEROCUPOM,SERIE,CODIGO,QUANTIDADE,VALOR,VALORTOTAL,DATAREG) VALUES "
            "(:N, '1', :C, 1, 6, 6, CURRENT_TIMESTAMP); "
            "UPDATE TBPRODUTO SET ESTOQUE = COALESCE(ESTOQUE, 0) - 1 WHERE CODIGO = :C; "
            "INSERT INTO TBAUDITORIA (DATA,CODIGO,QTDEMOVIMENTADA,TABELAORIGEM) VALUES (CURRENT_DATE, :C, "
            "-1, "
            "'2'); I = I + 1; END END")
            .arg(ItensPorVenda));
    bench::MedePassos(
        estado, [&] { ApagaVendasDaRetaguarda(balcao); },
        [&] {
            // Sales 1 to Vendas each run in their own TransacaoFirebird, committed before the
            // next, so a step holds 1 000 commits. Forced writes act on those commits.
            for (int n = 1; n <= Vendas; ++n) {
                TransacaoFirebird transacao(balcao);
                venda.Atribui(0, n);
                venda.Executa(transacao);
                transacao.Confirma();
            }
        });
}
BENCHMARK(BM_PisoVendas)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
