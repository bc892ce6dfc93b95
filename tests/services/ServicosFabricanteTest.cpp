/*
 * Calls ServicosFabricante against a local HTTP service whose port SetUp writes into PARAM.ini
 * together with client code 4471, so every request in these tests reaches it. servico.Define
 * scripts status, body and content type per path, and Contagem and Pedidos report what was
 * requested. The tests cover the SEFAZ address list, the contingency flag, and the cloud
 * credentials and schema version read on demand. The list is downloaded only when the announced
 * version differs from URLVERSAO, and a bad download keeps the old list. A second fixture checks
 * the offer of a newer program from the dates in Atualiza.dll and Relacao.txt.
 */
#include "AmbienteTeste.h"
#include "ServicoFabricanteLocal.h"

#include "config/ArquivoIni.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/SefazNFCe.h"
#include "services/ServicosFabricante.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray Lista(const QString& host) {
    QByteArray texto = "[SP_2]\n";
    for (const char* chave : {"NFeAutorizacao", "NFeRetAutorizacao", "NFeInutilizacao",
                              "NFeConsultaProtocolo", "NFeStatusServico", "NFeRecepcaoEvento"})
        texto += QByteArray(chave) + "=https://" + host.toUtf8() + "/ws/" + chave + "\n";
    return texto;
}

// A missing file reads as "<ausente>", so it can never match an expected content.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class Fabricante : public TesteComDemo {
protected:
    void SetUp() override {
        ArquivoIni param(ambiente.Pasta() + "PARAM.ini");
        param.EscreveTexto("FABRICANTE", "Servidor", "127.0.0.1");
        param.EscreveInteiro("FABRICANTE", "Porta", servico.Porta());
        // A short request timeout keeps slow answers from holding the tests; the client code
        // reappears in the token path /api/dropbox/token/4471.
        param.EscreveInteiro("FABRICANTE", "TimeoutRequisicoes", 300);
        param.EscreveTexto("FABRICANTE", "CodigoCliente", "4471");
        param.Salva();
    }
    QString UrlVersao() {
        return ambiente.Valor(ambiente.Local(), "SELECT URLVERSAO FROM NFCE_CONFIGURACAO")
            .toString()
            .trimmed();
    }
    ServicoFabricanteLocal servico;
};

TEST_F(Fabricante, ListaSefazBaixadaSoQuandoAVersaoMuda) {
    const QString arquivo = SefazNFCe::ArquivoEnderecosLocal();
    // URLVERSAO 7 and an announced 7 match, so the list is not downloaded and false is returned.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET URLVERSAO='7'");
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"7"})");
    servico.Define("/api/urlsefaz/baixar", 200, Lista("nova.sefaz"), "application/octet-stream");
    EXPECT_FALSE(ServicosFabricante::AtualizaURLsSefaz());
    EXPECT_EQ(servico.Contagem("/api/urlsefaz/baixar"), 0);

    // Announced 8: the list is downloaded, written, recorded as version 8 and used at once by
    // Enderecos.
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"8"})");
    EXPECT_TRUE(ServicosFabricante::AtualizaURLsSefaz());
    EXPECT_EQ(Le(arquivo), Lista("nova.sefaz"));
    EXPECT_EQ(UrlVersao(), "8");
    EXPECT_EQ(SefazNFCe::Enderecos("SP", 2).Endereco(Sefaz::Servico::Autorizacao),
              "https://nova.sefaz/ws/NFeAutorizacao");
}

// A download that fails or brings no usable list leaves the good list and the version.
TEST_F(Fabricante, DownloadRuimNaoSubstituiAListaBoa) {
    const QString arquivo = SefazNFCe::ArquivoEnderecosLocal();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Lista("boa.sefaz"));
    }
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET URLVERSAO='7'");
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"8"})");
    // The same list with plain http URLs, rejected like the other bad answers.
    const QByteArray semHttps = QByteArray(Lista("x")).replace("https://", "http://");
    // A 500, an HTML portal page sent with 200, a list without https, and an empty body: each must
    // keep the old file and version 7.
    const ServicoFabricanteLocal::Resposta ruins[] = {
        {500, "<html>erro</html>", "text/html", 0},
        {200, "<html><body>Portal de acesso</body></html>", "text/html", 0},
        {200, semHttps, "text/plain", 0},
        {200, "", "text/plain", 0},
    };
    for (const auto& resposta : ruins) {
        SCOPED_TRACE(resposta.corpo.toStdString());
        servico.Define("/api/urlsefaz/baixar", resposta);
        EXPECT_FALSE(ServicosFabricante::AtualizaURLsSefaz());
        EXPECT_EQ(Le(arquivo), Lista("boa.sefaz"));
        EXPECT_EQ(UrlVersao(), "7");
        // No temporary or spare copy next to nfce-webservices.ini survives a failed attempt.
        EXPECT_EQ(QDir(ambiente.Pasta()).entryList({"nfce-webservices*"}),
                  QStringList{"nfce-webservices.ini"});
    }
    // A download that stops half way: the server is gone for the rest of the session.
    servico.Define("/api/urlsefaz/baixar", {200, Lista("meia.sefaz"), "text/plain", 3000});
    EXPECT_FALSE(ServicosFabricante::AtualizaURLsSefaz());
    EXPECT_EQ(Le(arquivo), Lista("boa.sefaz"));
    EXPECT_EQ(UrlVersao(), "7");
    EXPECT_FALSE(FDataModule().TBuscaFiscal1.ServidorOnline());
}

TEST_F(Fabricante, ContingenciaAnunciadaSoComSimE200) {
    struct Caso {
        int status;
        QByteArray corpo;
        bool esperado;
    };
    // Only a 200 with CONTINGENCIA "SIM" counts; the same body under 500 is ignored.
    const Caso casos[] = {
        {200, R"({"UF":"SP","CONTINGENCIA":"SIM"})", true},
        {200, R"({"UF":"SP","CONTINGENCIA":"NAO"})", false},
        {500, R"({"UF":"SP","CONTINGENCIA":"SIM"})", false},
    };
    for (const Caso& c : casos) {
        servico.Define("/api/consultacontingencia/SP", c.status, c.corpo);
        EXPECT_EQ(ServicosFabricante::ContingenciaAnunciada("SP"), c.esperado) << c.corpo.toStdString();
    }
    // With no server configured the call returns false without a request, so only the three cases
    // above reached the service.
    ArquivoIni::Grava(ambiente.Pasta() + "PARAM.ini", "FABRICANTE", "Servidor", "");
    EXPECT_FALSE(ServicosFabricante::ContingenciaAnunciada("SP"));
    EXPECT_EQ(servico.Pedidos().size(), 3);
}

TEST_F(Fabricante, CredenciaisDaNuvemEVersaoDosSchemasNaHoraDoUso) {
    servico.Define("/api/dropbox/token/4471", 200, R"({"ClientID":"app","ClientSecret":"SEGREDO-NUVEM-77","Token":"tk"})");
    servico.Define("/api/xsdversao/NFE", 200, R"({"versao":"PL_009_V4"})");
    const auto credenciais = ServicosFabricante::ConsultaCredenciaisNuvem();
    ASSERT_TRUE(credenciais);
    EXPECT_EQ(credenciais->ClientID, "app");
    EXPECT_EQ(credenciais->ClientSecret, "SEGREDO-NUVEM-77");
    EXPECT_EQ(credenciais->AccessToken, "tk");
    EXPECT_EQ(ServicosFabricante::ConsultaVersaoXSD("NFE"), QString("PL_009_V4"));
    // Nothing of them is written anywhere in the installation.
    for (const QString& nome : QDir(ambiente.Pasta()).entryList(QDir::Files)) {
        EXPECT_FALSE(Le(ambiente.Pasta() + nome).contains("SEGREDO-NUVEM-77")) << nome.toStdString();
    }

    // A 500 for the credentials and an HTML page for the version both give an empty result.
    servico.Define("/api/dropbox/token/4471", 500, R"({"ClientID":"app"})");
    servico.Define("/api/xsdversao/NFE", 200, "<html/>", "text/html");
    EXPECT_FALSE(ServicosFabricante::ConsultaCredenciaisNuvem());
    EXPECT_FALSE(ServicosFabricante::ConsultaVersaoXSD("NFE"));
}

// ------------------------------------------------------------------ program update offered

class VerificaAtualizacao : public TesteComBanco {
protected:
    void Escreve(const QString& arquivo, const QByteArray& texto) {
        // Parent folders come first, so paths such as Atualizacao/Relacao.txt can be written in a
        // fresh installation.
        QDir().mkpath(QFileInfo(ambiente.Pasta() + arquivo).absolutePath());
        QFile f(ambiente.Pasta() + arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
};

TEST_F(VerificaAtualizacao, DataDaRelacaoPosteriorAInstalada) {
    TFDataModuleConexao& dm = FDataModuleConexao();
    // With nothing downloaded there is no update, and Atualiza.dll holds 01/01/1839 afterwards.
    EXPECT_FALSE(dm.VerificaAtualizacao()); // nothing downloaded
    EXPECT_EQ(Le(ambiente.Pasta() + "Atualiza.dll").trimmed(), "01/01/1839");

    struct Caso {
        QByteArray instalada, relacao;
        bool esperado;
    };
    // Only a valid release date strictly after the installed date offers an update: 11/03 after
    // 10/03 passes even with extra text in both files, while the same day, an earlier day, 31/02,
    // an unreadable installed date and a line without a date do not.
    const Caso casos[] = {
        {"10/03/2026|1.0.0.0\r\n", "pdv-1.1.zip|11/03/2026\r\nlixo\r\n", true},
        {"10/03/2026", "pdv-1.1.zip|10/03/2026", false},
        {"10/03/2026", "pdv-1.0.zip|09/03/2026", false},
        {"10/03/2026", "pdv-1.1.zip|31/02/2026", false}, // not a date
        {"ontem", "pdv-1.1.zip|11/03/2026", false},
        {"10/03/2026", "pdv-1.1.zip", false},
    };
    for (const Caso& c : casos) {
        Escreve("Atualiza.dll", c.instalada);
        Escreve("Atualizacao/Relacao.txt", c.relacao);
        EXPECT_EQ(dm.VerificaAtualizacao(), c.esperado) << c.instalada.data() << " " << c.relacao.data();
    }
    // The folders are settings.
    ArquivoIni::Grava(ambiente.Pasta() + "Atualizacao.ini", "Atualizacao", "PastaAtualizacao",
                      "Baixados/pdv");
    Escreve("Atualiza.dll", "10/03/2026");
    Escreve("Baixados/pdv/Relacao.txt", "pdv-2.0.zip|01/04/2026");
    EXPECT_TRUE(dm.VerificaAtualizacao());
}

} // namespace
