/*
 * Drives TQvDropBox against DropboxLocal, a local HTTP server that keeps files in memory, records
 * each request as a Pedido and can be set to fail in chosen ways. The fixture points both the API
 * and content hosts at that server with a known token. Each test then makes TQvDropBox calls and
 * checks three things: the server's files, the recorded requests, and nuvem.Retorno. Covered are
 * download, single and session upload, folder and file creation and deletion, paged listing,
 * cleanup that keeps the newest backups, error messages that never show the token, and the size
 * text.
 */
#include "platform/nuvem/QvDropBox.h"

#include "DropboxLocal.h"
#include "platform/rede/ErroRede.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Nuvem;

namespace {

// The server is built with this token, so a request with any other token is refused with 401.
const QByteArray Token = "sl.token-secreto-123";

// Deterministic bytes i × semente mod 251 (i = 3 with seed 7 gives 21), so a different seed gives
// different contents of the same size.
QByteArray Conteudo(qsizetype tamanho, int semente = 7) {
    QByteArray dados(tamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamanho; ++i)
        dados[i] = char(i * semente % 251);
    return dados;
}

QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    // A missing file reads as "<ausente>", so comparisons fail with a readable value instead of
    // stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    // In a void helper, a failing ASSERT returns only from Grava; the calling test goes on
    // running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

QJsonObject Argumento(const DropboxLocal::Pedido& p) {
    // The JSON arguments come from the argumento field when it is set, otherwise from the body.
    return QJsonDocument::fromJson(p.argumento.isEmpty() ? p.corpo : p.argumento).object();
}

// Everything the component logs while it runs.
class Registro {
public:
    // The handler is a captureless lambda (a plain function pointer), so the captured text lives
    // in a static list that each Registro clears.
    Registro() {
        s_textos.clear();
        m_anterior = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& texto) { s_textos << texto; });
    }
    // Restores the previous handler, so logging returns to normal when each case's Registro goes
    // out of scope.
    ~Registro() { qInstallMessageHandler(m_anterior); }
    QString Texto() const { return s_textos.join(u'\n'); }

private:
    static inline QStringList s_textos;
    QtMessageHandler m_anterior;
};

class QvDropBoxTeste : public ::testing::Test {
protected:
    QvDropBoxTeste() {
        // Members are built in declaration order, so servidor already exists when its Url() is
        // read here.
        nuvem.HostApi = nuvem.HostConteudo = servidor.Url();
        nuvem.AccessToken = Token;
        nuvem.Timeout = 5;
    }

    QString Local(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }

    QTemporaryDir pasta;
    DropboxLocal servidor{Token};
    TQvDropBox nuvem;
};

} // namespace

TEST_F(QvDropBoxTeste, DownloadGravaOArquivoComOPedidoPublicado) {
    const QByteArray dados = Conteudo(200000);
    // The accented path shows how non-ASCII names are sent.
    servidor.GravaArquivo("/atualizações/xsd.zip", dados);

    nuvem.Download("/atualizações/xsd.zip", Local("xsd.zip"));

    EXPECT_EQ(Le(Local("xsd.zip")), dados);
    EXPECT_EQ(nuvem.Retorno.StatusCode, 200);
    const DropboxLocal::Pedido p = servidor.Pedidos().constLast();
    EXPECT_EQ(p.caminho, "/2/files/download");
    EXPECT_EQ(p.autorizacao, "Bearer " + Token);
    EXPECT_EQ(p.tipo, "application/octet-stream");
    // A download sends no body; the path goes only in the argument.
    EXPECT_TRUE(p.corpo.isEmpty());
    // the header travels in ASCII, the accented path escaped
    EXPECT_EQ(p.argumento, R"({"path":"/atualiza\u00e7\u00f5es/xsd.zip"})");
}

TEST_F(QvDropBoxTeste, DownloadQueFalhaRegistra400ELancaSemTocarNoDestino) {
    servidor.GravaArquivo("/backup/grande.zip", Conteudo(400000));
    struct Caso {
        const char* nome;
        QString nuvem;
        DropboxLocal::Falha falha;
        const char* trecho;
    };
    const Caso casos[] = {
        {"inexistente", "/backup/nao-existe.zip", DropboxLocal::Falha::Nenhuma, "path/not_found/"},
        {"cortado ao meio", "/backup/grande.zip", DropboxLocal::Falha::CortaDownload, "grande.zip"},
        {"erro do servidor", "/backup/grande.zip", DropboxLocal::Falha::Erro500, "HTTP 500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The old contents are rewritten before each case, so each case checks its own failure.
        Grava(Local("destino.zip"), "versão anterior");
        servidor.DefineFalha(c.falha);
        EXPECT_THROW(nuvem.Download(c.nuvem, Local("destino.zip")), Rede::ErroRede);
        // All three failures, even the server's 500 and the missing file, are reported as 400.
        EXPECT_EQ(nuvem.Retorno.StatusCode, 400);
        EXPECT_TRUE(nuvem.Retorno.Mensagem.contains(c.trecho)) << nuvem.Retorno.Mensagem.toStdString();
        EXPECT_EQ(Le(Local("destino.zip")), "versão anterior");
        // Only destino.zip is left, so a failed download must leave no partial or temporary file
        // beside it.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"destino.zip"});
    }
}

TEST_F(QvDropBoxTeste, UploadUnicoSobrescreve) {
    const QByteArray dados = Conteudo(70000);
    Grava(Local("venda.xml"), dados);
    servidor.GravaArquivo("/backup/venda.xml", "antigo");

    // A single upload uses overwrite mode, so the "antigo" contents are replaced.
    ASSERT_TRUE(nuvem.Upload(Local("venda.xml"), "/backup/venda.xml"))
        << nuvem.Retorno.Mensagem.toStdString();

    EXPECT_EQ(servidor.Arquivo("/backup/venda.xml"), dados);
    EXPECT_EQ(nuvem.Retorno.StatusCode, 200);
    const DropboxLocal::Pedido p = servidor.Pedidos().constLast();
    EXPECT_EQ(p.caminho, "/2/files/upload");
    EXPECT_EQ(
        Argumento(p),
        (QJsonObject{
            {"path", "/backup/venda.xml"}, {"mode", "overwrite"}, {"autorename", false}, {"mute", false}}));
}

TEST_F(QvDropBoxTeste, UploadEmSessaoMandaAsPartesEOServidorRemonta) {
    const QByteArray dados = Conteudo(250000, 13);
    Grava(Local("SAT.FDB"), dados);

    // 250000 bytes in pieces of 100000: the start call carries the first piece, an append at
    // offset 100000 the second, and a closing append the last 50000. Finish then commits at offset
    // 250000.
    ASSERT_TRUE(nuvem.UploadInSession(Local("SAT.FDB"), "/backup", 100000))
        << nuvem.Retorno.Mensagem.toStdString();

    EXPECT_EQ(servidor.Arquivo("/backup/SAT.FDB"), dados);
    const QList<DropboxLocal::Pedido> p = servidor.Pedidos();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].caminho, "/2/files/upload_session/start");
    EXPECT_EQ(Argumento(p[0]), (QJsonObject{{"close", false}}));
    EXPECT_EQ(p[1].caminho, "/2/files/upload_session/append_v2");
    EXPECT_EQ(Argumento(p[1]).value("cursor").toObject().value("offset").toInt(), 100000);
    EXPECT_FALSE(Argumento(p[1]).value("close").toBool());
    EXPECT_TRUE(Argumento(p[2]).value("close").toBool());
    EXPECT_EQ(p[2].corpo.size(), 50000);
    EXPECT_EQ(p[3].caminho, "/2/files/upload_session/finish");
    const QJsonObject fim = Argumento(p[3]);
    EXPECT_EQ(fim.value("cursor").toObject().value("offset").toInt(), 250000);
    // The session commits in add mode with autorename, unlike Upload's overwrite; the file name is
    // joined to the folder given.
    EXPECT_EQ(fim.value("commit").toObject(), (QJsonObject{{"path", "/backup/SAT.FDB"},
                                                           {"mode", "add"},
                                                           {"autorename", true},
                                                           {"mute", false},
                                                           {"strict_conflict", false}}));

    // a file that fits one piece goes in a single upload
    Grava(Local("pequeno.txt"), "abc");
    // With a trailing slash on the folder, the result is still "/backup/pequeno.txt".
    ASSERT_TRUE(nuvem.UploadInSession(Local("pequeno.txt"), "/backup/", 100000));
    EXPECT_EQ(servidor.Pedidos().constLast().caminho, "/2/files/upload");
    EXPECT_EQ(servidor.Arquivo("/backup/pequeno.txt"), "abc");
}

TEST_F(QvDropBoxTeste, PastasEArquivosCriadosEApagados) {
    ASSERT_TRUE(nuvem.CriarPasta("/backup/loja1"));
    EXPECT_TRUE(servidor.ExistePasta("/backup/loja1"));
    EXPECT_EQ(Argumento(servidor.Pedidos().constLast()),
              (QJsonObject{{"path", "/backup/loja1"}, {"autorename", false}}));
    EXPECT_TRUE(servidor.Pedidos().constLast().tipo.startsWith("application/json"));

    // Creating a folder that already exists returns false with 409 and the path/conflict/folder/
    // reason.
    EXPECT_FALSE(nuvem.CriarPasta("/backup/loja1"));
    EXPECT_EQ(nuvem.Retorno.StatusCode, 409);
    EXPECT_TRUE(nuvem.Retorno.Mensagem.contains("path/conflict/folder/"));

    servidor.GravaArquivo("/backup/loja1/a.zip", "a");
    servidor.GravaArquivo("/backup/loja1/b.zip", "b");
    ASSERT_TRUE(nuvem.DeletaArquivo("/backup/loja1/a.zip"));
    EXPECT_FALSE(servidor.Arquivo("/backup/loja1/a.zip"));
    // Deleting the same file a second time gives 409.
    EXPECT_FALSE(nuvem.DeletaArquivo("/backup/loja1/a.zip"));
    EXPECT_EQ(nuvem.Retorno.StatusCode, 409);

    // Deleting the folder removes what is inside it too.
    ASSERT_TRUE(nuvem.DeletarPasta("/backup/loja1"));
    EXPECT_FALSE(servidor.ExistePasta("/backup/loja1"));
    EXPECT_FALSE(servidor.Arquivo("/backup/loja1/b.zip"));
}

TEST_F(QvDropBoxTeste, ListagemSegueOCursorEDeixaAsPastasDeFora) {
    // Five files plus a subfolder make six entries, three pages of two, and so two continue calls.
    servidor.DefineTamanhoPagina(2);
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 1; i <= 5; ++i)
        servidor.GravaArquivo(QStringLiteral("/bkp/arq%1.zip").arg(i), Conteudo(i * 100), base.addDays(i));
    ASSERT_TRUE(nuvem.CriarPasta("/bkp/sub"));

    ASSERT_TRUE(nuvem.ListarArquivosDaPasta("/bkp")) << nuvem.Retorno.Mensagem.toStdString();

    ASSERT_EQ(nuvem.ListaArquivos.size(), 5);
    QStringList nomes;
    for (const TListaArquivos& a : nuvem.ListaArquivos)
        nomes << a.Nome;
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{"arq1.zip", "arq2.zip", "arq3.zip", "arq4.zip", "arq5.zip"}));
    const TListaArquivos& terceiro = nuvem.ListaArquivos[nomes.indexOf("arq3.zip")];
    EXPECT_EQ(terceiro.Tamanho, 300);
    EXPECT_EQ(terceiro.ClientModified, base.addDays(3));
    EXPECT_FALSE(terceiro.Id.isEmpty());
    int continuacoes = 0;
    for (const DropboxLocal::Pedido& p : servidor.Pedidos())
        continuacoes += p.caminho == "/2/files/list_folder/continue";
    EXPECT_EQ(continuacoes, 2);

    // A missing folder reports 409 and returns false.
    EXPECT_FALSE(nuvem.ListarArquivosDaPasta("/nao-existe"));
    EXPECT_EQ(nuvem.Retorno.StatusCode, 409);
}

TEST_F(QvDropBoxTeste, LimpezaDaPastaGuardaOsMaisNovos) {
    struct Caso {
        const char* nome;
        int arquivos;
        qint64 tamanho;
        int minimo, maximo;
        qint64 tamMax;
        int restam;
    };
    // Cleanup keeps the newest files: for "tamanho acima do limite", 3 × 1000 = 3000 stays within
    // 3500 and a fourth would make 4000. For "nunca abaixo do mínimo", the 1500 limit would keep
    // one, but the minimum of 5 wins.
    const Caso casos[] = {
        {"dentro dos limites", 8, 100, 5, 10, 100000, 8},
        {"dois além do máximo", 12, 100, 5, 10, 100000, 10},
        {"tamanho acima do limite", 8, 1000, 2, 10, 3500, 3},
        {"nunca abaixo do mínimo", 8, 1000, 5, 10, 1500, 5},
    };
    const QDateTime base(QDate(2026, 1, 1), QTime(3, 0), Qt::UTC);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the folder from the previous case; the result is ignored because the first time
        // it does not exist.
        nuvem.DeletarPasta("/bkp");
        // the names list the newest first
        for (int i = 1; i <= c.arquivos; ++i)
            servidor.GravaArquivo(QStringLiteral("/bkp/b%1.fbk").arg(i, 2, 10, QChar('0')),
                                  Conteudo(c.tamanho), base.addDays(-i));
        nuvem.QtdMinArquivos = c.minimo;
        nuvem.QtdMaxArquivos = c.maximo;
        nuvem.TamMaxArquivos = c.tamMax;

        // The folder name works without a leading slash.
        const TClearFolder r = nuvem.ClearFolder("bkp");

        EXPECT_EQ(r.Status, 200) << r.Mensagem.toStdString();
        EXPECT_EQ(r.QtdAnterior, c.arquivos);
        EXPECT_EQ(r.QtdAtual, c.restam);
        EXPECT_EQ(r.TamanhoAtual, c.restam * c.tamanho);
        for (int i = 1; i <= c.arquivos; ++i)
            EXPECT_EQ(servidor.Arquivo(QStringLiteral("/bkp/b%1.fbk").arg(i, 2, 10, QChar('0'))).has_value(),
                      i <= c.restam)
                << i;
    }

    servidor.GravaArquivo("/raiz.txt", "x");
    const qsizetype pedidos = servidor.Pedidos().size();
    // The root and an empty name are refused before any request, so the count of requests stays
    // the same and the root file survives.
    for (const QString& pasta : {QString("/"), QString()}) {
        const TClearFolder r = nuvem.ClearFolder(pasta);
        EXPECT_EQ(r.Mensagem, "Não foi informada nenhuma pasta ou informada a pasta raiz");
    }
    EXPECT_EQ(servidor.Pedidos().size(), pedidos);
    EXPECT_TRUE(servidor.Arquivo("/raiz.txt"));
}

TEST_F(QvDropBoxTeste, RespostasRuinsDaoMensagensClarasSemOToken) {
    struct Caso {
        const char* nome;
        DropboxLocal::Falha falha;
        QByteArray token;
        int status;
        const char* trecho;
        bool downloadFalha; // a download takes any body of a success as the file
    };
    const Caso casos[] = {
        {"token recusado", DropboxLocal::Falha::Nenhuma, "sl.token-vencido-999", 401, "token de acesso",
         true},
        {"erro 500", DropboxLocal::Falha::Erro500, Token, 500, "HTTP 500", true},
        {"página HTML", DropboxLocal::Falha::Html, Token, 400, "HTML", false},
        {"JSON inválido", DropboxLocal::Falha::JsonInvalido, Token, 400, "JSON", false},
        {"sem resposta", DropboxLocal::Falha::Trava, Token, 400, "127.0.0.1", true},
    };
    // A short timeout keeps the case where the server never answers under the 8-second check.
    nuvem.Timeout = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Registro registro;
        servidor.DefineFalha(c.falha);
        // Set again on every case, because the first case leaves the refused token in place.
        nuvem.AccessToken = c.token;
        QElapsedTimer relogio;
        relogio.start();

        EXPECT_FALSE(nuvem.ListarArquivosDaPasta("/bkp"));
        EXPECT_EQ(nuvem.Retorno.StatusCode, c.status);
        EXPECT_TRUE(nuvem.Retorno.Mensagem.contains(c.trecho)) << nuvem.Retorno.Mensagem.toStdString();
        EXPECT_LT(relogio.elapsed(), 8000);
        if (c.downloadFalha) {
            EXPECT_THROW(nuvem.Download("/bkp/x.zip", Local("x.zip")), Rede::ErroRede);
            // A failed download creates no file.
            EXPECT_FALSE(QFile::exists(Local("x.zip")));
        }
        // Both tokens contain "token-", so neither the message nor the log may show either one.
        for (const QString& texto : {nuvem.Retorno.Mensagem, registro.Texto()})
            EXPECT_FALSE(texto.contains("token-")) << texto.toStdString();
    }
}

TEST(TextoTamanho, PorGrandeza) {
    const std::pair<qint64, const char*> casos[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1,0 KB"},
        {1536, "1,5 KB"},
        {5 * 1048576LL, "5,0 MB"},
        {3LL << 30, "3,0 GB"},
        {(1LL << 40) * 2, "2,0 TB"},
    };
    // Below 1024 the value is in bytes; above, it is divided by powers of 1024 and shown with one
    // decimal and a comma (1536 gives "1,5 KB").
    for (const auto& [bytes, texto] : casos)
        EXPECT_EQ(TextoTamanho(bytes), texto) << bytes;
}
