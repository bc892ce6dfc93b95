/*
 * Exercises ClienteHttp against local ServidorHttp instances. Each test starts a server with a
 * handler, usually Eco, then sends requests through Get, Post or Executa. It checks both the
 * returned RespostaHttp and what the server logged in Recebidas(). Failures are checked through
 * TipoDoErro, which turns a thrown ErroRede into its type. Several tests reuse one client and
 * change its settings through Opcoes() between calls, so a setting applies only to later requests.
 */
#include "platform/rede/ClienteHttp.h"
#include "ServidorTeste.h"
#include "platform/rede/ErroRede.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Rede;

namespace {

// Answers every request with 200 and a body naming what was asked.
void Eco(const RequisicaoRecebida& r, ConexaoTeste& c) {
    // Echoing the method and target lets a test compare r.corpo with "GET /path" to learn the
    // exact request line the client sent. The mixed-case header name lets tests check that header
    // lookup ignores case.
    Responde(c, 200, "OK", r.metodo + " " + r.alvo, {"X-Servidor: teste", "Content-Type: text/plain"});
}

// Returns the type of the ErroRede the call throws, and copies its message when a pointer is
// given. If nothing is thrown, ADD_FAILURE marks the test failed before returning Outro, so a test
// that expects Outro still fails when no error happens.
TipoErroRede TipoDoErro(const std::function<void()>& chamada, QString* mensagem = nullptr) {
    try {
        chamada();
    } catch (const ErroRede& e) {
        if (mensagem)
            *mensagem = e.Mensagem();
        return e.Tipo();
    }
    ADD_FAILURE() << "nenhum erro";
    return TipoErroRede::Outro;
}

} // namespace

// The server sends "X-Servidor", but "x-servidor" must find it. The percent-encoded query must
// reach the server byte for byte. Recebidas keys are lower case. The client adds user-agent "pdv"
// without being asked.
TEST(ClienteHttp, GetDevolveStatusCabecalhosECorpoEEnviaOsCabecalhosPedidos) {
    ServidorHttp servidor(Eco);
    const RespostaHttp r =
        ClienteHttp().Get(servidor.Url("/api/xsdversao/NFE?x=S%C3%A3o"), {{"Accept", "application/json"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.textoStatus, "OK");
    EXPECT_TRUE(r.Sucesso());
    EXPECT_EQ(r.Cabecalho("x-servidor"), "teste");
    EXPECT_EQ(r.corpo, "GET /api/xsdversao/NFE?x=S%C3%A3o");
    const RequisicaoRecebida recebida = servidor.Recebidas().value(0);
    EXPECT_EQ(recebida.cabecalhos.value("accept"), "application/json");
    EXPECT_EQ(recebida.cabecalhos.value("user-agent"), "pdv");
}

// Each row is method, body, given type, and the content-type the server should see. With no type,
// a POST gets application/octet-stream even with an empty body. A DELETE with no body sends no
// content-type, so value() gives "". No row may send an Expect header.
TEST(ClienteHttp, MetodosComCorpoEnviamCorpoETipo) {
    struct Caso {
        QByteArray metodo, corpo, tipo, tipoRecebido;
    };
    const Caso casos[] = {
        {"POST", R"({"a":1})", "application/json; charset=utf-8", "application/json; charset=utf-8"},
        {"POST", QByteArray("\x00\x01\xff", 3), "", "application/octet-stream"},
        {"POST", "", "", "application/octet-stream"},
        {"PUT", "conteudo", "text/plain", "text/plain"},
        {"DELETE", "", "", ""},
    };
    // A fresh server per row makes Recebidas().value(0) this row's request alone.
    for (const Caso& caso : casos) {
        ServidorHttp servidor(Eco);
        const RespostaHttp r =
            ClienteHttp().Executa({caso.metodo, servidor.Url("/x"), {}, caso.corpo, caso.tipo});
        const RequisicaoRecebida recebida = servidor.Recebidas().value(0);
        SCOPED_TRACE((caso.metodo + " " + caso.tipo).toStdString());
        EXPECT_EQ(r.corpo, caso.metodo + " /x");
        EXPECT_EQ(recebida.metodo, caso.metodo);
        EXPECT_EQ(recebida.corpo, caso.corpo);
        EXPECT_EQ(recebida.cabecalhos.value("content-type"), caso.tipoRecebido);
        EXPECT_FALSE(recebida.cabecalhos.contains("expect"));
    }
}

// A 404 comes back as an ordinary response with Sucesso() false, not as an exception.
TEST(ClienteHttp, StatusDeErroEDevolvidoSemExcecao) {
    ServidorHttp servidor([](const RequisicaoRecebida&, ConexaoTeste& c) {
        Responde(c, 404, "Not Found", R"({"erro":"path/not_found"})");
    });
    const RespostaHttp r = ClienteHttp().Get(servidor.Url("/nada"));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.textoStatus, "Not Found");
    EXPECT_FALSE(r.Sucesso());
    EXPECT_EQ(r.corpo, R"({"erro":"path/not_found"})");
}

// Following redirects is off by default. The first call returns the 302 with its Location, and
// destino gets nothing. After the option is set, the same client ends at destino's 200, whose
// response has no Location header.
TEST(ClienteHttp, RedirecionamentoSoESeguidoQuandoPedido) {
    ServidorHttp destino(Eco);
    ServidorHttp origem([&](const RequisicaoRecebida&, ConexaoTeste& c) {
        Responde(c, 302, "Found", "", {"Location: " + destino.Url("/novo").toUtf8()});
    });
    ClienteHttp cliente;
    const RespostaHttp semSeguir = cliente.Get(origem.Url("/velho"));
    EXPECT_EQ(semSeguir.status, 302);
    EXPECT_EQ(semSeguir.Cabecalho("Location"), destino.Url("/novo").toUtf8());
    EXPECT_TRUE(destino.Recebidas().isEmpty());

    cliente.Opcoes().seguirRedirecionamentos = true;
    const RespostaHttp seguindo = cliente.Get(origem.Url("/velho"));
    EXPECT_EQ(seguindo.status, 200);
    EXPECT_EQ(seguindo.corpo, "GET /novo");
    EXPECT_EQ(seguindo.Cabecalho("Location"), "");
}

// The handler never answers and only waits for the close, so the 300 ms total limit runs out. The
// message must name the host.
TEST(ClienteHttp, TempoEsgotadoEConexaoRecusadaNomeiamOServidor) {
    ServidorHttp calado([](const RequisicaoRecebida&, ConexaoTeste& c) { c.AguardaFechamento(); });
    ClienteHttp cliente;
    cliente.Opcoes().tempoTotalMs = 300;
    QString mensagem;
    EXPECT_EQ(TipoDoErro([&] { cliente.Get(calado.Url("/")); }, &mensagem), TipoErroRede::TempoEsgotado);
    EXPECT_EQ(mensagem, "Tempo esgotado aguardando o servidor 127.0.0.1.");

    // The port of a server that has just been destroyed, so the connection attempt there is
    // refused.
    int portaLivre = 0;
    {
        ServidorTeste temporario([](ConexaoTeste&) {});
        portaLivre = temporario.Porta();
    }
    EXPECT_EQ(TipoDoErro([&] { cliente.Get(QString("http://127.0.0.1:%1/").arg(portaLivre)); }, &mensagem),
              TipoErroRede::Conexao);
    EXPECT_TRUE(mensagem.contains("127.0.0.1")) << mensagem.toStdString();
}

// Each call puts CR/LF in a header value, a header name or a content type, or uses PATCH, a file
// or ftp scheme, or no scheme at all. Every one must raise Outro, and the last check shows none of
// them reached the server.
TEST(ClienteHttp, EntradasQueMudariamARequisicaoSaoRecusadasSemEnviarNada) {
    ServidorHttp servidor(Eco);
    ClienteHttp cliente;
    const QList<std::function<void()>> chamadas = {
        [&] {
            cliente.Get(servidor.Url("/"), {{"X-Token", "a\r\nX-Injetado: 1"}});
        },
        [&] {
            cliente.Get(servidor.Url("/"), {{"X-A\nB", "1"}});
        },
        [&] { cliente.Post(servidor.Url("/"), "x", "text/plain\r\nX-Injetado: 1"); },
        [&] {
            cliente.Executa({"PATCH", servidor.Url("/"), {}, {}, {}});
        },
        [&] { cliente.Get("file:///etc/passwd"); },
        [&] { cliente.Get(QString("ftp://127.0.0.1:%1/").arg(servidor.Porta())); },
        [&] { cliente.Get("sem esquema"); },
    };
    for (const auto& chamada : chamadas)
        EXPECT_EQ(TipoDoErro(chamada), TipoErroRede::Outro);
    EXPECT_TRUE(servidor.Recebidas().isEmpty());
}

// Even with redirects followed, a Location with a non-HTTP scheme raises Outro instead of being
// opened.
TEST(ClienteHttp, RedirecionamentoParaOutroProtocoloNaoESeguido) {
    ServidorHttp origem([](const RequisicaoRecebida&, ConexaoTeste& c) {
        Responde(c, 302, "Found", "", {"Location: file:///etc/passwd"});
    });
    ClienteHttp cliente;
    cliente.Opcoes().seguirRedirecionamentos = true;
    EXPECT_EQ(TipoDoErro([&] { cliente.Get(origem.Url("/")); }), TipoErroRede::Outro);
}

// With a proxy set, the request line carries the absolute URL, so the echo shows the full address.
// Port 9 is never contacted directly.
TEST(ClienteHttp, ProxyRecebeOPedidoComOEnderecoCompleto) {
    ServidorHttp proxy(Eco);
    ClienteHttp cliente;
    cliente.Opcoes().proxy = proxy.Url("");
    const RespostaHttp r = cliente.Get("http://127.0.0.1:9/api/urlsefaz/versao");
    EXPECT_EQ(r.corpo, "GET http://127.0.0.1:9/api/urlsefaz/versao");
}

// One const client is shared by 4 threads that each make 5 requests, so 4 × 5 = 20 correct echoes
// are expected. Each thread checks it got its own path back, and the atomic counter keeps the
// increments exact.
TEST(ClienteHttp, UmClienteAtendeVariasThreadsAoMesmoTempo) {
    ServidorHttp servidor(Eco);
    const ClienteHttp cliente;
    std::atomic<int> certas = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const QString caminho = QString("/t%1/%2").arg(t).arg(i);
                if (cliente.Get(servidor.Url(caminho)).corpo == "GET " + caminho.toUtf8())
                    ++certas;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(certas, 20);
}

// A missing CA file raises Arquivo with the path in the message, without a server existing at all.
TEST(ClienteHttp, ArquivoDeCAInexistenteEApontado) {
    ClienteHttp cliente;
    cliente.Opcoes().arquivoCA = "/nao/existe/ca.pem";
    QString mensagem;
    EXPECT_EQ(TipoDoErro([&] { cliente.Get("https://127.0.0.1:9/"); }, &mensagem), TipoErroRede::Arquivo);
    EXPECT_EQ(mensagem, "Arquivo de autoridades certificadoras não encontrado: /nao/existe/ca.pem.");
}
