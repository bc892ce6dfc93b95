// Loading a SAT library: files that are not one, libraries that answer garbage.

#include "AmbienteSAT.h"

#include "platform/sat/BibliotecaSAT.h"
#include "platform/sat/ErroSAT.h"

namespace {

// Empty when the constructor succeeds; the library object is destroyed as the try block ends.
QString MensagemAoCarregar(const QString& arquivo) {
    try {
        BibliotecaSAT biblioteca(arquivo);
    } catch (const ErroSAT& e) {
        return e.Mensagem();
    }
    return {};
}

// A SAT on the broken library, answering `resposta` (nothing when null).
class BibliotecaDefeituosa : public ::testing::Test {
protected:
    // The broken library reads its reply from the environment on each call, so a test can change
    // it between calls.
    void SetUp() override {
        sat.Modelo = ModeloSAT::satDinamico_stdcall;
        sat.NomeDLL = QStringLiteral(SATDEFEITUOSO_BIBLIOTECA);
        sat.OnGetcodigoDeAtivacao = [] { return QStringLiteral("12345678"); };
        sat.Inicializar();
    }
    // Both variables are cleared so one test's reply cannot reach the next.
    void TearDown() override {
        qunsetenv("SATDEFEITUOSO_RESPOSTA");
        qunsetenv("SATDEFEITUOSO_SESSAO_PERDIDA");
    }
    void Responde(const QByteArray& resposta) { qputenv("SATDEFEITUOSO_RESPOSTA", resposta); }

    SAT sat;
};

} // namespace

TEST(BibliotecaSAT, ArquivosQueNaoSaoUmaBibliotecaSAT) {
    EXPECT_EQ(MensagemAoCarregar(QStringLiteral("/nao/existe/SAT.so")),
              QStringLiteral("Biblioteca do SAT não encontrada: /nao/existe/SAT.so"));
    // The schema file exists but is not a shared library, so loading fails with this prefix.
    EXPECT_TRUE(MensagemAoCarregar(QStringLiteral(SATEMULADOR_ESQUEMAS "/emissao_cfe_0008.xsd"))
                    .startsWith(QStringLiteral("Não foi possível carregar a biblioteca do SAT")));
    // The library loads but lacks EnviarDadosVenda, and the message names the missing function.
    EXPECT_EQ(MensagemAoCarregar(QStringLiteral(SATINCOMPLETO_BIBLIOTECA)),
              QStringLiteral("A biblioteca do SAT %1 não possui a função EnviarDadosVenda.")
                  .arg(SATINCOMPLETO_BIBLIOTECA));
    EXPECT_EQ(MensagemAoCarregar(QStringLiteral(SATEMULADOR_BIBLIOTECA)), QString());

    EXPECT_EQ(ModeloSATDeTexto(QStringLiteral("satNenhum")), ModeloSAT::satNenhum);
    EXPECT_EQ(ModeloSATDeTexto(QStringLiteral("satDinamico_cdecl")), ModeloSAT::satDinamico_cdecl);
    EXPECT_EQ(ModeloSATDeTexto(QStringLiteral("mfe_Integrador_XML")), ModeloSAT::mfe_Integrador_XML);
    // Unrecognised text falls back to satDinamico_stdcall.
    EXPECT_EQ(ModeloSATDeTexto(QStringLiteral("qualquer")), ModeloSAT::satDinamico_stdcall);

    // A default SAT has no model: Inicializar throws, the SAT stays uninitialised, and later calls
    // throw too.
    SAT semModelo;
    EXPECT_THROW(semModelo.Inicializar(), ErroSAT);
    EXPECT_FALSE(semModelo.Inicializado());
    EXPECT_THROW(semModelo.ConsultarSAT(), ErroSAT);
}

TEST_F(BibliotecaDefeituosa, RespostaVaziaOuLixoNaoEmiteNada) {
    sat.CFe.ide.CNPJ = CNPJSoftware;
    AdicionaItemSimples(sat.CFe, QStringLiteral("X"), 1, 1);
    sat.CFe.pgto.MPs = {{1, 1, 0}};
    // The list covers no variable, an empty reply, garbage, raw bytes, a reply with another code,
    // and a success code without the file fields. Each must throw, leave codigoDeRetorno at 0 and
    // set no Id.
    const QList<QByteArray> respostas{
        QByteArray(), "", "lixo", "\xff\xfe|\x01", "1|08000|SAT em operação||", "*|06000|0000|Emitido|||"};
    for (const QByteArray& resposta : respostas) {
        SCOPED_TRACE(resposta.toStdString());
        if (resposta.isNull())
            qunsetenv("SATDEFEITUOSO_RESPOSTA");
        else
            Responde(resposta);
        EXPECT_THROW(sat.EnviarDadosVenda(), ErroSAT);
        EXPECT_EQ(sat.Resposta.codigoDeRetorno, 0);
        EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());
    }
}

TEST_F(BibliotecaDefeituosa, CFeAutorizadoQueNaoConfereNaoEmiteNada) {
    AdicionaItemSimples(sat.CFe, QStringLiteral("X"), 1, 1);
    const QByteArray chave = "CFe35150708723218000186599000040190000215133408";
    const auto responde = [&](const QByteArray& arquivo) {
        // Builds a success reply carrying arquivo and the key chave, so only the file's content
        // varies between cases.
        Responde("*|06000|0000|Emitido com sucesso|||" + arquivo + "|20150718154423|" + chave + "|1.00||x");
    };
    const QList<std::pair<const char*, QByteArray>> casos{
        {"Base64 inválido", "%%%"},
        {"não é XML", QByteArray("isto não é XML").toBase64()},
        {"outra chave",
         QByteArray("<CFe><infCFe Id=\"CFe35150708723218000186599000040190000215133416\"/></CFe>")
             .toBase64()},
    };
    // Bad base64, text that is not XML, and XML whose infCFe Id is a different key must all be
    // refused as a whole.
    for (const auto& [nome, arquivo] : casos) {
        SCOPED_TRACE(nome);
        responde(arquivo);
        EXPECT_THROW(sat.EnviarDadosVenda(), ErroSAT);
        EXPECT_EQ(sat.Resposta.codigoDeRetorno, 0);
        EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());
    }

    responde(QByteArray("<CFe><infCFe Id=\"" + chave + "\"/></CFe>").toBase64());
    // When the file's Id matches the key, "06000" is read as 6000 and the Id is stored in the CFe.
    EXPECT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    EXPECT_EQ(sat.CFe.infCFe.Id, QString::fromLatin1(chave));

    Responde("*|06010|1408|Rejeição: valor total maior que o pago|||");
    // Descricao formats a reply as "code - message (secondary code)": here 6010 with 1408.
    EXPECT_EQ(sat.EnviarDadosVenda("<CFe/>").Descricao(),
              QStringLiteral("6010 - Rejeição: valor total maior que o pago (1408)"));
}

TEST_F(BibliotecaDefeituosa, RespostaPerdidaERecuperadaPelaSessao) {
    AdicionaItemSimples(sat.CFe, QStringLiteral("X"), 1, 1);
    const QByteArray chave = "CFe35150708723218000186599000040190000215133408";
    const QByteArray arquivo = QByteArray("<CFe><infCFe Id=\"" + chave + "\"/></CFe>").toBase64();
    // This reply stops before the file. The full one, placed in SATDEFEITUOSO_SESSAO_PERDIDA, is
    // what the SAT gets back when it recovers by session.
    Responde("*|06000|0000|Emitido com sucesso|||"); // cut short on the way
    qputenv("SATDEFEITUOSO_SESSAO_PERDIDA",
            "*|06000|0000|Emitido com sucesso|||" + arquivo + "|20150718154423|" + chave + "|1.00||x");
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000);
    EXPECT_EQ(sat.CFe.infCFe.Id, QString::fromLatin1(chave));

    // The device does not know the session either: the failure stands and nothing is issued.
    sat.CFe.Clear();
    // Clear reset the Id just before, so the empty-Id check below shows the failed recovery stored
    // nothing.
    qputenv("SATDEFEITUOSO_SESSAO_PERDIDA", "*|11003|Sessão não existe||");
    EXPECT_THROW(sat.EnviarDadosVenda("<CFe/>"), ErroSAT);
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 0);
    EXPECT_TRUE(sat.CFe.infCFe.Id.isEmpty());
}
