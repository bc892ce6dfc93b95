/*
 * Checks that an integration run cut off partway leaves the back office whole once the next run
 * finishes. The parameterised test starts this same binary again as a child process, and
 * environment variables tell the child which control point to die at and on which occurrence.
 * After the child dies, the parent reconnects, runs the integration again and compares both
 * databases with the `Esperado` that `PreparaVendasEProdutos` built. `IntegracaoServidor` puts the
 * back office on a Firebird server instead. Its tests drop the run's own server attachment at each
 * point, and run two checkouts at once against one back office.
 */
#include "AmbienteIntegracao.h"
#include "ServidorFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <csignal>
#include <unistd.h>

namespace {

// The run that dies: this program started again on the parent's installation, killing
// itself with SIGKILL the `vez`-th time the run reaches the point `ponto`.
TEST(IntegracaoInterrompidaFilho, MorreNoPonto) {
    // An empty folder means the test binary was started directly rather than by
    // `SIGKILLNoPontoERetomadaDeixamARetaguardaInteira`, so the child test skips itself.
    const QString pasta = qEnvironmentVariable("PDV_FILHO_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só roda como processo filho do teste de integração interrompida";
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    Contexto contexto(pasta, interacao, relogio);
    const QString ponto = qEnvironmentVariable("PDV_FILHO_PONTO");
    // `qEnvironmentVariableIntValue` gives 0 when the variable is missing or not a number. Because
    // `++visto` is never 0, such a run is never killed and ends in the failure below.
    const int vez = qEnvironmentVariableIntValue("PDV_FILHO_VEZ");
    int visto = 0;
    Integrador integrador(AmbienteIntegracao::Configuracao());
    // The integrator calls this hook at each named point. Only calls matching `ponto` are counted.
    // SIGKILL cannot be caught, so no destructor, commit or rollback runs, and the process dies
    // with whatever work is in flight.
    integrador.PontoControle = [&](const QString& p) {
        if (p == ponto && ++visto == vez)
            ::kill(::getpid(), SIGKILL);
    };
    integrador.Execute();
    // This line is reached only if the hook never fired on the requested occurrence.
    ADD_FAILURE() << "a execução terminou sem passar por " << ponto.toStdString();
}

// One place to cut a run: the control-point name and which occurrence of it (1-based) triggers the
// cut.
struct Corte {
    const char* ponto;
    int vez;
};

// Every step of a sale's send and of a product page's import; the second time, so that a
// first sale or page is already through.
const Corte Cortes[] = {
    {"venda:inicio", 2},
    {"venda:devolvida", 2},
    {"venda:pagamentos", 2},
    {"venda:itens", 2},
    {"venda:confirmada", 2},
    {"venda:marcada", 1},
    {"produtos:pagina-lida", 2},
    {"produtos:pagina-gravada", 2},
    {"produtos:pagina-confirmada", 2},
    {"produtos:pagina-marcada", 1},
};

// gtest parameter names accept only letters, digits and underscores. For example,
// {"produtos:pagina-lida", 2} becomes "produtos_pagina_lida_2".
std::string NomeCorte(const testing::TestParamInfo<Corte>& info) {
    return QString("%1_%2")
        .arg(info.param.ponto)
        .arg(info.param.vez)
        .replace(':', '_')
        .replace('-', '_')
        .toStdString();
}

// Three sales of the same products (one with a recipe) and 1 200 changed products.
AmbienteIntegracao::Esperado PreparaVendasEProdutos(AmbienteIntegracao& integracao, QSqlDatabase local,
                                                    QSqlDatabase balcao) {
    // Records the back-office stock of the two sold barcodes and of 701–703 before anything is
    // sent. `ConfereRetaguarda` later compares against these values.
    AmbienteIntegracao::Esperado e;
    for (const char* codigo : {"7899912340013", "7899912340020", "701", "702", "703"})
        e.estoqueInicial[codigo] =
            integracao.ambiente.Valor(balcao, "SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO=?", {codigo})
                .toDouble();
    // Three sales numbered 31, 32 and 33, all in series "1". The record's first field is the sale
    // number, the second holds the items as {code, quantity, price}, and the third holds the
    // payments.
    for (int numero = 31; numero <= 33; ++numero) {
        integracao.NovaVenda(
            local,
            {numero, {{"7899912340013", 2, 6}, {"201", 1, 30}, {"7899912340020", 1, 6}}, {{1, 50}}, 8, 0});
        e.vendas.append({numero, "1"});
    }
    e.itensPorVenda = 3;
    // Per sale, 2 of the first cola and 1 of the second make 6 and 3 over three sales. Item "201"
    // is not listed; its recipe is expected to move one each of 701, 702 and 703 per sale, so each
    // gets 3.
    e.vendido = {{"7899912340013", 6}, {"7899912340020", 3}, {"701", 3}, {"702", 3}, {"703", 3}};
    // Also marks 1 200 back-office products as changed, so the product import runs over several
    // pages.
    integracao.PreparaProdutos(balcao, 1200);
    e.produtosNovos = 1200;
    return e;
}

class IntegracaoInterrompida : public TesteComDemo, public testing::WithParamInterface<Corte> {
protected:
    // Built from the `ambiente` that `TesteComDemo` supplies, so it shares that installation's
    // databases.
    AmbienteIntegracao integracao{ambiente};
};

TEST_P(IntegracaoInterrompida, SIGKILLNoPontoERetomadaDeixamARetaguardaInteira) {
    const AmbienteIntegracao::Esperado esperado =
        PreparaVendasEProdutos(integracao, ambiente.Local(), ambiente.Balcao());
    // Both connections must stay closed while the child runs. They are opened again only after the
    // child has died.
    FDataModuleConexao().Conexao().close(); // the embedded engine: one process at a time
    FDataModuleConexao().ConexaoBalcao().close();

    // The child inherits the parent's environment plus the three variables that `MorreNoPonto`
    // reads.
    QProcessEnvironment ambienteFilho = QProcessEnvironment::systemEnvironment();
    ambienteFilho.insert("PDV_FILHO_PASTA", ambiente.Pasta());
    ambienteFilho.insert("PDV_FILHO_PONTO", GetParam().ponto);
    ambienteFilho.insert("PDV_FILHO_VEZ", QString::number(GetParam().vez));
    QProcess filho;
    filho.setProcessEnvironment(ambienteFilho);
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs only the child test of this same executable. `ForwardedChannels` sends the child's
    // output to the parent's console.
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=IntegracaoInterrompidaFilho.*"});
    // Waits at most 120 s for the child to end.
    ASSERT_TRUE(filho.waitForFinished(120000));
    // A process ended by SIGKILL is reported as `CrashExit`. A normal exit means the point was
    // never reached.
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit) << "o filho não morreu no ponto";

    // Reopens the connections that were closed before the child started. A fresh run must then
    // finish online and leave the back office matching `esperado`.
    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    EXPECT_EQ(integracao.Roda(), Integrador::EstadoOnline);
    integracao.ConfereRetaguarda(ambiente.Local(), ambiente.Balcao(), esperado);
}

// One test instance per entry of `Cortes`, named by `NomeCorte`.
INSTANTIATE_TEST_SUITE_P(Pontos, IntegracaoInterrompida, testing::ValuesIn(Cortes), NomeCorte);

// ---------------------------------------------------------------- Back office on a server

// The demo installation with its back office on a Firebird server of the test.
class IntegracaoServidor : public ServidorFirebird {
protected:
    // Nothing is built when the base fixture skipped (for example, no server available) or failed.
    // Otherwise this creates the back-office database TALVORA.FDB from the scripts, points the
    // installation's connection file at it on localhost, and writes the password to Conexao.ini
    // before connecting. Each `ASSERT_TRUE` here only returns from `SetUp`.
    void SetUp() override {
        ServidorFirebird::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ambiente = std::make_unique<AmbienteTeste>(AmbienteTeste::Dados::Demo);
        integracao = std::make_unique<AmbienteIntegracao>(*ambiente);
        const LocalBanco balcao = LocalBanco::DeTexto(Local("TALVORA.FDB"));
        BancoFirebird::CriaBancoComScripts(balcao, Senha, {":/db/backoffice", ":/db/demo/backoffice"}, false);
        QFile conexao(ambiente->Pasta() + "Firebird_Balcao_conn.txt");
        ASSERT_TRUE(conexao.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conexao.write(QString("DriverName=Firebird\nHostName=localhost\nDatabase=%1\nUser_Name=sysdba\n")
                          .arg(balcao.Texto())
                          .toUtf8());
        conexao.close();
        QFile ini(ambiente->Pasta() + "Conexao.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QString("[BancoDados]\nSenha=%1\n").arg(Senha).toUtf8());
        ini.close();
        FDataModuleConexao().ConectarBalcao("Firebird");
    }
    // `integracao` holds a reference into `*ambiente`, so it is released first. The server is torn
    // down last.
    void TearDown() override {
        integracao.reset();
        ambiente.reset();
        ServidorFirebird::TearDown();
    }

    // Held by pointer because both can be created only after the server is up in `SetUp`.
    std::unique_ptr<AmbienteTeste> ambiente;
    std::unique_ptr<AmbienteIntegracao> integracao;
};

// The back-office connection of the run is dropped by the server at each point; the run
// ends with the step's error and the next run finishes the work.
TEST_F(IntegracaoServidor, ConexaoDerrubadaEmCadaPontoERetomada) {
    // The sales and 1 200 products are prepared once. Each cut point then puts the databases back
    // to the same starting state before its run.
    QSqlDatabase balcao = ambiente->Balcao();
    const AmbienteIntegracao::Esperado esperado =
        PreparaVendasEProdutos(*integracao, ambiente->Local(), balcao);
    for (const Corte& corte : Cortes) {
        SCOPED_TRACE(corte.ponto);
        // back to the start: nothing sent, the products changed again
        for (const char* sql :
             {"DELETE FROM TBITENSVENDA", "DELETE FROM TBTIPOPAGTOCP", "DELETE FROM TBAUDITORIA",
              "UPDATE TBPRODUTO SET CAIXA1='S' WHERE CODIGO STARTING WITH '9'"})
            ambiente->Executa(balcao, sql);
        // Restores the stock recorded before the first run, so the stock check of each iteration
        // starts from the same numbers.
        for (auto i = esperado.estoqueInicial.cbegin(); i != esperado.estoqueInicial.cend(); ++i)
            ambiente->Executa(balcao, "UPDATE TBPRODUTO SET ESTOQUE=? WHERE CODIGO=?", {i.value(), i.key()});
        // Marks every local sale as not yet integrated and removes the locally imported '9…'
        // products, so the cut run has everything to send and import again.
        ambiente->Executa(ambiente->Local(), "UPDATE NFE_CABECALHO SET INTEGRA=0");
        ambiente->Executa(ambiente->Local(), "DELETE FROM PRODUTO WHERE GTIN STARTING WITH '9'");

        // A separate integrator for the run that is cut, with the same configuration the follow-up
        // `Roda()` uses.
        Integrador cortado(integracao->Configuracao());
        int visto = 0;
        bool derrubada = false;
        // On the chosen occurrence, the hook reads the cut run's own attachment id over its
        // back-office connection. It then deletes that row of MON$ATTACHMENTS through the test's
        // separate connection, which makes the server end the attachment. An `ASSERT_TRUE` here
        // returns only from the lambda.
        cortado.PontoControle = [&](const QString& p) {
            if (p != corte.ponto || ++visto != corte.vez)
                return;
            QSqlQuery eu(cortado.Balcao());
            ASSERT_TRUE(eu.exec("SELECT CURRENT_CONNECTION FROM RDB$DATABASE") && eu.next());
            QSqlQuery derruba(balcao);
            derrubada =
                derruba.exec("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=" + eu.value(0).toString());
        };
        QString estado;
        // `Concluido` carries the run's final state text. The slot keeps only that text.
        QObject::connect(&cortado, &Integrador::Concluido, [&](const QString& e, bool, bool) { estado = e; });
        cortado.Execute();
        EXPECT_TRUE(derrubada);
        // Apart from the two marking points, losing the connection must stop the run with a state
        // other than online.
        if (QString(corte.ponto) != "venda:marcada" && QString(corte.ponto) != "produtos:pagina-marcada") {
            EXPECT_NE(estado, Integrador::EstadoOnline);
        }

        // The next run, on a healthy connection, must finish online and leave the back office
        // equal to `esperado`.
        EXPECT_EQ(integracao->Roda(), Integrador::EstadoOnline);
        integracao->ConfereRetaguarda(ambiente->Local(), balcao, esperado);
    }
}

// Two checkouts integrate at the same moment into one back office, selling the same products.
TEST_F(IntegracaoServidor, DoisCaixasIntegramAoMesmoTempo) {
    QSqlDatabase balcao = ambiente->Balcao();
    // Registers a second checkout "CAIXA2" and gives each of the four shared tables its own
    // pending column, set to 'N' so nothing is pending for it at the start.
    ambiente->Executa(balcao, "INSERT INTO TBPDV (NOME, ENV) VALUES ('CAIXA2', 'S')");
    for (const char* tabela : {"TBPRODUTO", "TBCLIENTES", "TBVENDEDORES", "TBFORMAPGTO"}) {
        ambiente->Executa(balcao, QString("ALTER TABLE %1 ADD CAIXA2 VARCHAR(1)").arg(tabela));
        ambiente->Executa(balcao, QString("UPDATE %1 SET CAIXA2='N'").arg(tabela));
    }

    // the second checkout: a copy of the first's database, series 2
    const QString caminho2 = ambiente->Pasta() + "DADOS/SAT2.FDB";
    // The local database is closed while its file is copied and reopened afterwards.
    FDataModuleConexao().Conexao().close();
    ASSERT_TRUE(QFile::copy(ambiente->CaminhoLocal(), caminho2));
    FDataModuleConexao().Conectar("Firebird");
    // Opens the copy under its own connection name. Setting series '2' keeps its sales apart from
    // the first checkout's sales, which have the same numbers.
    QSqlDatabase local2 = BancoFirebird::Abre("local2", LocalBanco::DeTexto(caminho2), Senha);
    ambiente->Executa(local2, "UPDATE NFE_NUMERO SET SERIE='2'");

    AmbienteIntegracao::Esperado esperado;
    esperado.itensPorVenda = 2;
    for (const char* codigo : {"7899912340013", "7899912340020"})
        esperado.estoqueInicial[codigo] =
            ambiente->Valor(balcao, "SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO=?", {codigo}).toDouble();
    // Sales 1–20 in both databases, each selling 1 of the first cola and 2 of the second. Over 2 ×
    // 20 sales that is 40 and 80, as `vendido` states.
    for (int numero = 1; numero <= 20; ++numero) {
        for (QSqlDatabase local : {ambiente->Local(), local2})
            integracao->NovaVenda(local,
                                  {numero, {{"7899912340013", 1, 6}, {"7899912340020", 2, 6}}, {{1, 18}}});
        esperado.vendas.append({numero, "1"});
        esperado.vendas.append({numero, "2"});
    }
    esperado.vendido = {{"7899912340013", 40}, {"7899912340020", 80}};

    // The second configuration differs only in its local database and its pending column.
    ConfiguracaoIntegrador c1 = integracao->Configuracao();
    ConfiguracaoIntegrador c2 = c1;
    c2.local = LocalBanco::DeTexto(caminho2);
    c2.colunaCaixa = "CAIXA2";
    Integrador caixa1(c1);
    Integrador caixa2(c2);
    QStringList estados;
    // `DirectConnection` runs the slot on the thread that emits, while the test thread is blocked
    // in `wait()`.
    for (Integrador* i : {&caixa1, &caixa2})
        QObject::connect(
            i, &Integrador::Concluido, i, [&](const QString& e, bool, bool) { estados << e; },
            Qt::DirectConnection);
    caixa1.start();
    caixa2.start();
    ASSERT_TRUE(caixa1.wait(180000));
    ASSERT_TRUE(caixa2.wait(180000));
    // Both runs must end online. The order in the list does not matter, because both strings are
    // the same.
    EXPECT_EQ(estados.join(" | ").toStdString(), "Online com Servidor... | Online com Servidor...");
    // a sale that kept meeting the other checkout's writes waits for the next countdown
    for (const ConfiguracaoIntegrador& c : {c1, c2})
        EXPECT_EQ(integracao->Roda(c), Integrador::EstadoOnline);

    integracao->ConfereRetaguarda(ambiente->Local(), balcao, esperado);
    // All 20 sales of the copy must be marked as integrated.
    EXPECT_EQ(integracao->Conta(local2, "SELECT COUNT(*) FROM NFE_CABECALHO WHERE INTEGRA=1"), 20);
    // The handle is closed and released before `removeDatabase`, because Qt warns about removing a
    // connection that is still in use.
    local2.close();
    local2 = {};
    QSqlDatabase::removeDatabase("local2");
}

} // namespace
