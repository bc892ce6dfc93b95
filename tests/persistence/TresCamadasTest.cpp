/*
 * Tests TController in three-tier mode, where each call becomes an HTTP request to an application
 * server. A local QTcpServer plays that server: it keeps the last request line and body and
 * answers each connection with one prepared JSON body. The fixture points the session at it with a
 * fixed session id, and the tests check how parameters are encoded in the path, PUT bodies, lists
 * sent to a registered grid, server errors shown in a message window, downloaded files placed
 * under Temp, and the liveness probe. Two Sessao tests check the defaults and the Conexao.ini
 * settings that choose the tier count and server.
 */
#include "AmbienteTeste.h"
#include "persistence/TSessaoUsuario.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// An application server on a local port: records each request and answers the
// prepared body.
class ServidorAplicacao : public QObject {
public:
    ServidorAplicacao() {
        // No port is given, so the system picks a free one; SetUp reads it through serverPort().
        servidor.listen(QHostAddress::LocalHost);
        connect(&servidor, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* conexao = servidor.nextPendingConnection();
            // A request may arrive in several reads, so Le accumulates bytes per socket until it
            // is complete.
            connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] { Le(conexao); });
        });
    }

    QTcpServer servidor;
    QByteArray resposta;
    QByteArray linhaPedido;
    QByteArray corpoPedido;

private:
    void Le(QTcpSocket* conexao) {
        QByteArray& recebido = m_recebido[conexao];
        recebido += conexao->readAll();
        // Nothing is answered until the blank line after the headers has arrived and the body is
        // as long as Content-Length says (15 is the length of "content-length:").
        const int fim = recebido.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        const QByteArray cabecalhos = recebido.left(fim);
        int tamanho = 0;
        for (const QByteArray& linha : cabecalhos.split('\n'))
            if (linha.toLower().startsWith("content-length:"))
                tamanho = linha.mid(15).trimmed().toInt();
        if (recebido.size() < fim + 4 + tamanho)
            return;
        // Only the latest complete request is kept; each new request overwrites the previous one.
        linhaPedido = cabecalhos.left(cabecalhos.indexOf("\r\n"));
        corpoPedido = recebido.mid(fim + 4, tamanho);
        // Each connection gets one response and is then closed, and its buffer is dropped.
        conexao->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(resposta.size()) + "\r\n\r\n" + resposta);
        conexao->disconnectFromHost();
        m_recebido.remove(conexao);
    }

    QHash<QTcpSocket*, QByteArray> m_recebido;
};

class TresCamadas : public TesteComBanco {
protected:
    void SetUp() override {
        TSessaoUsuario& sessao = GetSessao();
        sessao.Camadas = 3;
        sessao.Servidor = "127.0.0.1";
        // The port comes from the fixture's own server, so each test talks only to it.
        sessao.Porta = servidor.servidor.serverPort();
        sessao.IdSessao = "abc123";
    }
    // The path is the second space-separated field of the request line and is still
    // percent-encoded.
    QByteArray Caminho() const { return servidor.linhaPedido.split(' ').value(1); }

    ServidorAplicacao servidor;
    const QString turnos = "NfceTurnoController.TNfceTurnoController";
};

TEST(Sessao, ConexaoIniAusenteSignificaTresCamadas) {
    // Without Conexao.ini the session falls back to three tiers on localhost:8080.
    AmbienteTeste ambiente(AmbienteTeste::Dados::Vazio, false);
    EXPECT_EQ(GetSessao().Camadas, 3);
    EXPECT_EQ(GetSessao().Url(), "http://localhost:8080/datasnap/restVorn/TController/ObjetoJson/");
}

TEST(Sessao, ConexaoIniDefineOServidor) {
    AmbienteTeste ambiente(AmbienteTeste::Dados::Vazio, false);
    QFile ini(ambiente.Pasta() + "Conexao.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The file is written after the environment exists and before the session is read, and its
    // values replace the defaults.
    ini.write("[ServidorApp]\r\nServidor=srv\r\nPorta=9000\r\nCamadas=2\r\n");
    ini.close();
    EXPECT_EQ(GetSessao().Camadas, 2);
    EXPECT_EQ(GetSessao().Url(), "http://srv:9000/datasnap/restVorn/TController/ObjetoJson/");
}

TEST_F(TresCamadas, ObjetoPorGetComParametrosNaUrl) {
    TNfceTurnoVO turno;
    turno.Id = 5;
    turno.Descricao = "Noite";
    // Answers are wrapped as {"result":[[...]]}, with the returned object inside the inner array.
    servidor.resposta = "{\"result\":[[" + turno.ToJSONString().toUtf8() + "]]}";
    const auto objeto = TController::BuscarObjeto<TNfceTurnoVO>(turnos, "ConsultaObjeto", "GET",
                                                                {"DESCRICAO LIKE '50%'", "", "x\"y"});
    ASSERT_NE(objeto, nullptr) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(objeto->Descricao, "Noite");
    EXPECT_EQ(QUrl::fromPercentEncoding(Caminho()),
              "/datasnap/restVorn/TController/ObjetoJson/abc123/NfceTurnoController.TNfceTurnoController/"
              "ConsultaObjeto/Objeto/DESCRICAO LIKE '50*'|x\\\"y");
}

TEST_F(TresCamadas, FiltroComValoresViajaComoTextoLiteral) {
    servidor.resposta = "{\"result\":[[null]]}";
    EXPECT_EQ(TController::BuscarObjeto(turnos, "ConsultaObjeto", "GET",
                                        {QVariant::fromValue(Filtro("DESCRICAO = ?", {"O'Brien"}))}),
              nullptr);
    EXPECT_TRUE(QUrl::fromPercentEncoding(Caminho()).endsWith("/Objeto/DESCRICAO = 'O''Brien'"));
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

TEST_F(TresCamadas, PutEnviaOObjetoNoCorpo) {
    TNfceTurnoVO turno;
    turno.Descricao = "Tarde";
    servidor.resposta = "{\"result\":[[true]]}";
    // PUT sends the object's JSON as the body, and BooleanoRetorno reports the result of the last
    // call.
    TController::ExecutarMetodo(turnos, "Altera", "Boolean", "PUT", {TController::Parametro(turno)});
    EXPECT_TRUE(TController::BooleanoRetorno());
    EXPECT_TRUE(servidor.linhaPedido.startsWith("PUT "));
    EXPECT_TRUE(Caminho().endsWith("/Altera/Boolean/"));
    EXPECT_EQ(servidor.corpoPedido, turno.ToJSONString().toUtf8());

    servidor.resposta = "{\"result\":[[false]]}";
    TController::ExecutarMetodo(turnos, "Altera", "Boolean", "PUT", {TController::Parametro(turno)});
    EXPECT_FALSE(TController::BooleanoRetorno());
}

TEST_F(TresCamadas, ListaVaiParaAGradeDoController) {
    TNfceTurnoVO a, b;
    a.Id = 1;
    a.Descricao = "Manhã";
    b.Id = 2;
    b.Descricao = "Tarde";
    servidor.resposta =
        "{\"result\":[[" + a.ToJSONString().toUtf8() + "," + b.ToJSONString().toUtf8() + "]]}";
    EXPECT_EQ(TController::BuscarLista(turnos, "ConsultaLista", "GET", {"ID > 0"}).size(), 2);
    QStandardItemModel grade(0, 1);
    grade.setHorizontalHeaderLabels({"DESCRICAO"});
    // The registered grid is filled by the "Consulta"/"Lista" call, with the header label choosing
    // which field goes in the column.
    SetDataSet(turnos, &grade);
    TController::ExecutarMetodo(turnos, "Consulta", "Lista", "GET", {"ID > 0", "0", "false"});
    ASSERT_EQ(grade.rowCount(), 2) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(grade.index(1, 0).data().toString(), "Tarde");
}

TEST_F(TresCamadas, ErroDoServidorNaCaixaDeMensagem) {
    // A result of "ERRO" followed by a message becomes a window titled "Erro do sistema" whose
    // text ends with the server's message after a blank line.
    servidor.resposta = "{\"result\":[[\"ERRO\",\"Tabela bloqueada\"]]}";
    EXPECT_EQ(TController::BuscarObjeto(turnos, "ConsultaObjeto", "GET", {"ID = 1"}), nullptr);
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1u);
    EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Erro do sistema");
    EXPECT_TRUE(ambiente.interacao.janelas[0].mensagem.endsWith("\n\nTabela bloqueada"));
}

TEST_F(TresCamadas, ArquivoGravadoEmTempSoComOProprioNome) {
    // The second element names the file; its directory parts are dropped, so it is written
    // directly under the Temp folder.
    servidor.resposta = "{\"result\":[[\"79,75\",\"../../fora.txt\"]]}";
    const QString caminho = TController::BuscarArquivo(turnos, "Relatorio", "GET", {});
    EXPECT_EQ(caminho, ambiente.Pasta() + "Temp/fora.txt");
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), "OK");
}

TEST_F(TresCamadas, ServidorAtivo) {
    servidor.resposta = "{}";
    // The probe succeeds while the server is listening and fails once it is closed.
    EXPECT_TRUE(TController::ServidorAtivo());
    servidor.servidor.close();
    EXPECT_FALSE(TController::ServidorAtivo());
}

} // namespace
