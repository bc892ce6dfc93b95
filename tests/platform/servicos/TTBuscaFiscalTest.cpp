/*
 * Exercises TTBuscaFiscal against ServicoFabricanteLocal, a local HTTP server whose answer for
 * each path is set with Define and which records every request in Pedidos. The fixture points the
 * client at the server's port with a 300 ms request timeout, so any answer delayed by the fourth
 * Resposta member (milliseconds) times out. The tests cover reading JSON into the returned
 * records, URL encoding of path arguments, and how bad answers set the code and the ServidorOnline
 * flag. They also show that an offline client skips most requests until StatusServidor succeeds,
 * and cover file download and upload and keeping secrets out of the log.
 */
#include "platform/servicos/TTBuscaFiscal.h"
#include "ServicoFabricanteLocal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class BuscaFiscal : public ::testing::Test {
protected:
    void SetUp() override {
        busca.SetServidor("127.0.0.1");
        busca.SetPorta(servico.Porta());
        // Delayed cases use 2000 or 3000 ms, far above this limit, so the elapsed-time checks
        // prove the client stops waiting at the timeout.
        busca.SetTimeoutRequisicoes(300);
    }
    ServicoFabricanteLocal servico;
    TTBuscaFiscal busca;
};

TEST_F(BuscaFiscal, OperacoesDoCaixaLeemAsRespostasJson) {
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"2026.11"})");
    servico.Define("/api/xsdversao/NFE", 200, R"([{"versao":"PL_010b"}])");
    servico.Define("/api/consultacontingencia/SP", 200, R"({"UF":"SP","CONTINGENCIA":"SIM"})");
    servico.Define("/api/dropbox/token/LOJA 7/1", 200,
                   R"({"MODELO":"D","ClientID":"id-1","ClientSecret":"segredo-1","Token":"tok-1",
                       "G_CLIENTID":"g","FTP_HOST":"ftp.x","FTP_PORTA":21,"FTP_USUARIO":"u","FTP_SENHA":"s"})");

    // Each operation returns a reference to a record that holds the parsed fields, the HTTP code
    // and the raw body in Mensagem.
    const TRetornoVersaoURLs& v = busca.ADMConsultaVersaoURLSefaz();
    EXPECT_EQ(v.codigo, 200);
    EXPECT_EQ(v.Versao, "2026.11");
    EXPECT_EQ(v.Mensagem, R"({"versao":"2026.11"})");

    // ConsultaXSD reads "versao" from the first element of a JSON array and fills Tipo from its
    // own argument.
    const TRetornoXSD& x = busca.ConsultaXSD("NFE");
    EXPECT_EQ(x.Codigo, 200);
    EXPECT_EQ(x.Tipo, "NFE");
    EXPECT_EQ(x.Versao, "PL_010b");

    const TContingencia& c = busca.ADMContingencia("SP");
    EXPECT_EQ(c.Codigo, 200);
    EXPECT_EQ(c.UF, "SP");
    EXPECT_EQ(c.Contingencia, "SIM");

    // A code that is not a plain word travels encoded: it cannot change the path.
    const TRetornoDropBox& d = busca.ADMTokenDropBox("LOJA 7/1");
    EXPECT_EQ(d.Codigo, 200);
    EXPECT_EQ(d.ClientID, "id-1");
    EXPECT_EQ(d.ClientSecret, "segredo-1");
    EXPECT_EQ(d.Token, "tok-1");
    // A numeric JSON value (21) is read into a string field as "21".
    EXPECT_EQ(d.FtpPorta, "21");
    EXPECT_EQ(d.G_AccessToken, ""); // a missing key reads as empty

    // Every operation above is a GET, and each makes exactly one request, four in all.
    for (const auto& p : servico.Pedidos())
        EXPECT_EQ(p.metodo, "GET") << p.caminho.toStdString();
    EXPECT_EQ(servico.Pedidos().size(), 4);
}

// Text is turned into UTF-8 and percent-encoded, so ã becomes %C3%A3 and a space becomes %20.
// Letters, digits and -_.~!'()* pass unchanged, while / ? = & # are encoded, so "../" cannot act
// as a path step.
TEST(CodificacaoUrl, TextoLivreViajaEmUtf8Codificado) {
    EXPECT_EQ(TTBuscaFiscal::CodificaUrl("São Paulo"), "S%C3%A3o%20Paulo");
    EXPECT_EQ(TTBuscaFiscal::CodificaUrl("a-Z_0.9~!'()*"), "a-Z_0.9~!'()*");
    EXPECT_EQ(TTBuscaFiscal::CodificaUrl("../x?y=1&z#"), "..%2Fx%3Fy%3D1%26z%23");
}

// Each answer that is not a usable one gives a clear record: an error status keeps the
// server "online"; no answer, or a success that is not JSON, turns it offline.
TEST_F(BuscaFiscal, RespostasRuinsDaoResultadoClaro) {
    // resposta holds the status, body, content type and delay in ms, and the remaining members
    // hold the expected code, message and online flag.
    struct Caso {
        const char* nome;
        ServicoFabricanteLocal::Resposta resposta;
        int codigo;
        QString mensagem;
        bool online;
    };
    const QByteArray html = "<html><body>Erro interno</body></html>";
    // An error status keeps its own code and body as the message. A 200 answer that is not JSON,
    // or one that times out, is reported as 404 "Servidor OFFLINE".
    const Caso casos[] = {
        {"500", {500, html, "text/html", 0}, 500, QString::fromUtf8(html), true},
        {"404 json", {404, R"({"erro":"uf"})", "application/json", 0}, 404, R"({"erro":"uf"})", true},
        {"html com 200", {200, html, "text/html", 0}, 404, "Servidor OFFLINE", false},
        {"json inválido", {200, R"({"UF":"SP",)", "application/json", 0}, 404, "Servidor OFFLINE", false},
        {"sem resposta no prazo",
         {200, R"({"UF":"SP"})", "application/json", 2000},
         404,
         "Servidor OFFLINE",
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh client for each case, because a client left offline by an earlier case would not
        // send the request at all.
        TTBuscaFiscal b;
        b.SetServidor("127.0.0.1");
        b.SetPorta(servico.Porta());
        b.SetTimeoutRequisicoes(300);
        servico.Define("/api/consultacontingencia/PR", caso.resposta);
        QElapsedTimer relogio;
        relogio.start();
        const TContingencia& c = b.ADMContingencia("PR");
        EXPECT_LT(relogio.elapsed(), 1500);
        EXPECT_EQ(c.Codigo, caso.codigo);
        EXPECT_EQ(c.Mensagem, caso.mensagem);
        EXPECT_EQ(c.Contingencia, "");
        EXPECT_EQ(b.ServidorOnline(), caso.online);
        // No case here ends with code 200, so Erro must be filled every time.
        EXPECT_EQ(c.Erro.isEmpty(), caso.codigo == 200);
    }
}

TEST_F(BuscaFiscal, ServidorOfflineNaoEhMaisChamadoAteOStatusVoltar) {
    servico.Define("/api/consultacontingencia/SP", 200, R"({"UF":"SP","CONTINGENCIA":"NAO"})");
    // This call also leaves "NAO" in the client's stored contingency record, which is returned
    // again later while offline.
    ASSERT_EQ(busca.ADMContingencia("SP").Contingencia, "NAO");

    TTBuscaFiscal semServidor; // nobody listens on that port
    semServidor.SetServidor("127.0.0.1");
    {
        // The port belongs to a server that is destroyed when the block ends, so the connection is
        // refused. This gives "Servidor Offline", spelled differently from the timeout message.
        ServicoFabricanteLocal outro;
        semServidor.SetPorta(outro.Porta());
    }
    semServidor.SetTimeoutRequisicoes(300);
    EXPECT_EQ(semServidor.ADMConsultaVersaoURLSefaz().Mensagem, "Servidor Offline");
    EXPECT_EQ(semServidor.ADMConsultaVersaoURLSefaz().codigo, 404);
    EXPECT_FALSE(semServidor.ServidorOnline());

    // Hang once: offline from then on.
    servico.Define("/api/urlsefaz/versao", {200, R"({"versao":"1"})", "application/json", 2000});
    // A single timeout is enough to flip busca offline.
    EXPECT_EQ(busca.ADMConsultaVersaoURLSefaz().codigo, 404);
    EXPECT_FALSE(busca.ServidorOnline());
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"2"})");
    const int antes = servico.Pedidos().size();
    QElapsedTimer relogio;
    relogio.start();
    // While offline, ADMContingencia returns the stored record, the version query gives 404, and
    // ConsultaXSD and Consulta give code 0. None of them sends a request, as the unchanged request
    // count and the under-100 ms time show.
    EXPECT_EQ(busca.ADMContingencia("SP").Contingencia, "NAO"); // the previous record, no request
    EXPECT_EQ(busca.ADMConsultaVersaoURLSefaz().codigo, 404);
    EXPECT_EQ(busca.ConsultaXSD("NFE").Codigo, 0);
    EXPECT_EQ(busca.Consulta(OperacaoBuscaFiscal::ADMMensagem, {"1"}).Codigo, 0);
    EXPECT_LT(relogio.elapsed(), 100);
    EXPECT_EQ(servico.Pedidos().size(), antes);

    // The credentials and the status are asked all the same; a good status turns it back on.
    servico.Define("/api/dropbox/token/9", 200, R"({"ClientID":"c"})");
    // The token query still goes out while offline.
    EXPECT_EQ(busca.ADMTokenDropBox("9").ClientID, "c");
    servico.Define("/status", 200, "OK", "text/plain");
    EXPECT_EQ(busca.StatusServidor().Codigo, 200);
    EXPECT_TRUE(busca.ServidorOnline());
    EXPECT_EQ(busca.ADMConsultaVersaoURLSefaz().Versao, "2");
    // Three requests are made: the token, the status (a POST, at antes + 1) and the version query
    // sent once the client is back online.
    EXPECT_EQ(servico.Pedidos().size(), antes + 3);
    EXPECT_EQ(servico.Pedidos().at(antes + 1).metodo, "POST");
}

// ConsultaXSD raises ErroBuscaFiscal for a non-JSON answer and for a timeout instead of filling a
// record, and its timeout leaves the server online. A plain error status comes back as a record
// with an empty Versao.
TEST_F(BuscaFiscal, ConsultaXSDPropagaAFalhaSemDesligarOServidor) {
    servico.Define("/api/xsdversao/NFE", 200, "<html/>", "text/html");
    EXPECT_THROW(busca.ConsultaXSD("NFE"), ErroBuscaFiscal);
    servico.Define("/api/xsdversao/NFE", {200, R"({"versao":"1"})", "application/json", 2000});
    EXPECT_THROW(busca.ConsultaXSD("NFE"), ErroBuscaFiscal);
    EXPECT_TRUE(busca.ServidorOnline());
    servico.Define("/api/xsdversao/NFE", 503, "fora");
    EXPECT_EQ(busca.ConsultaXSD("NFE").Codigo, 503);
    EXPECT_EQ(busca.ConsultaXSD("NFE").Versao, "");
}

// A download replaces the file only after a complete answer. A 404 sets "Nenhum arquivo
// localizado", and a timeout keeps the old contents and leaves no extra file in the folder.
TEST_F(BuscaFiscal, ListaDeEnderecosBaixadaInteiraOuNada) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lista.ini");
    servico.Define("/api/urlsefaz/baixar", 200, "[SP_1]\nNFeAutorizacao=https://a\n",
                   "application/octet-stream");
    const TRetornoPadrao& r = busca.ADMBaixarURLsSefaz(arquivo);
    EXPECT_EQ(r.Codigo, 200);
    EXPECT_EQ(r.Mensagem, "OK");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[SP_1]\nNFeAutorizacao=https://a\n");
    f.close();

    servico.Define("/api/urlsefaz/baixar", 404, "sem lista", "text/plain");
    EXPECT_EQ(busca.ADMBaixarURLsSefaz(arquivo).Codigo, 404);
    EXPECT_EQ(busca.RetornoPadrao.Mensagem, "Nenhum arquivo localizado");
    EXPECT_TRUE(busca.ServidorOnline());
    servico.Define("/api/urlsefaz/baixar", {200, "[SP_1]\nNFeAutorizacao=https://b\n", "text/plain", 3000});
    EXPECT_EQ(busca.ADMBaixarURLsSefaz(arquivo).Mensagem, "Servidor OFFLINE");
    EXPECT_FALSE(busca.ServidorOnline());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[SP_1]\nNFeAutorizacao=https://a\n"); // the good list stays
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"lista.ini"});
}

TEST_F(BuscaFiscal, DemaisOperacoesCaminhosPortasEEnvioDeArquivo) {
    ServicoFabricanteLocal aplicativo;
    busca.SetPortaAplicativo(aplicativo.Porta());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("cert.pfx");
    // The bytes include NUL and 0xFF, so the received body must match byte for byte.
    const QByteArray bytes("\x00\x01\xffPFX", 6);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    aplicativo.Define("/api/nfe/configura/certificado/envia/123", 200, R"({"ok":true})");
    // The argument "123" is appended to the operation's path, and the file goes to the port set by
    // SetPortaAplicativo as a raw octet-stream POST.
    const TRetornoPadrao& r = busca.EnviaArquivo(OperacaoBuscaFiscal::APPEnviaCertificado, arquivo, {"123"});
    EXPECT_EQ(r.Codigo, 200);
    ASSERT_EQ(aplicativo.Pedidos().size(), 1);
    EXPECT_EQ(aplicativo.Pedidos()[0].metodo, "POST");
    EXPECT_EQ(aplicativo.Pedidos()[0].tipo, "application/octet-stream");
    EXPECT_EQ(aplicativo.Pedidos()[0].corpo, bytes);

    servico.Define("/api/mensagem/Jo\u00e3o", 200, R"({"msg":"oi"})");
    EXPECT_EQ(busca.Consulta(OperacaoBuscaFiscal::ADMMensagem, {"João"}).Mensagem, R"({"msg":"oi"})");
    servico.Define("/api/cest/", 200, "CEST;NCM\n", "text/csv");
    // BaixaCEST with no arguments requests "/api/cest/", keeping the trailing slash.
    EXPECT_EQ(busca.BaixaArquivo(OperacaoBuscaFiscal::BaixaCEST, pasta.filePath("cest.csv")).Codigo, 200);
    EXPECT_TRUE(QFile::exists(pasta.filePath("cest.csv")));
    // A missing local file gives 404 without touching the server's online flag.
    EXPECT_EQ(busca.EnviaArquivo(OperacaoBuscaFiscal::QvLojaEnviaImagem, pasta.filePath("nada.png")).Codigo,
              404);
    EXPECT_TRUE(busca.ServidorOnline());
}

// With no server configured, nothing is sent. Contingency gives 404 with an explanation, the token
// record stays empty, ConsultaXSD raises, and the online flag stays true.
TEST(BuscaFiscalSemServidor, NadaEhEnviadoESeDizPorque) {
    TTBuscaFiscal busca;
    EXPECT_EQ(busca.ADMContingencia("SP").Codigo, 404);
    EXPECT_EQ(busca.RetornoContingencia.Mensagem, "Servidor do fabricante não configurado.");
    EXPECT_EQ(busca.ADMTokenDropBox("1").ClientID, "");
    EXPECT_THROW(busca.ConsultaXSD("NFE"), ErroBuscaFiscal);
    EXPECT_TRUE(busca.ServidorOnline());
}

// The client secret, the tokens and the client code appear in no log line.
TEST_F(BuscaFiscal, SegredosNaoVaoParaOLog) {
    // Static because the message-handler lambda cannot capture; it has to convert to a plain
    // function pointer.
    static QStringList linhas;
    linhas.clear();
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { linhas << m; });
    // Turns on every pdv.* category so log lines are produced; the check that linhas is not empty
    // shows that logging actually ran.
    QLoggingCategory::setFilterRules("pdv.*=true");
    servico.Define("/api/dropbox/token/CLIENTE-SECRETO", 200,
                   R"({"ClientID":"id","ClientSecret":"SEGREDO-X","Token":"TOKEN-Y"})");
    // Success, an error status with the secret in its body, and a non-JSON body holding the
    // secrets, so each logging path is covered.
    busca.ADMTokenDropBox("CLIENTE-SECRETO");
    servico.Define("/api/dropbox/token/CLIENTE-SECRETO", 500, R"({"ClientSecret":"SEGREDO-X"})");
    busca.ADMTokenDropBox("CLIENTE-SECRETO");
    servico.Define("/api/dropbox/token/CLIENTE-SECRETO", 200, R"(SEGREDO-X TOKEN-Y)", "text/plain");
    busca.ADMTokenDropBox("CLIENTE-SECRETO");
    QLoggingCategory::setFilterRules({});
    qInstallMessageHandler(anterior);
    EXPECT_FALSE(linhas.isEmpty());
    for (const QString& l : linhas)
        for (const char* segredo : {"SEGREDO-X", "TOKEN-Y", "CLIENTE-SECRETO"})
            EXPECT_FALSE(l.contains(segredo)) << l.toStdString();
}

} // namespace
