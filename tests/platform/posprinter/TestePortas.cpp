/*
 * Exercises the ports behind ImpressoraPos: files, TCP, cups: queues and serial devices, ports
 * opened per job or held, validation at activation, errors at print time and status reads. A local
 * QTcpServer stands in for the network printer and a pseudo-terminal for the serial one. Each
 * answers status requests with bytes written before LerStatus is called.
 */
#include "Auxiliares.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Returns the message of an ErroImpressora thrown by acao, or an empty string when nothing is
// thrown; other exceptions reach the test.
QString MensagemDe(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const ErroImpressora& erro) {
        return erro.Mensagem();
    }
    return {};
}

QByteArray LeTudo(QTcpSocket& socket, int esperados) {
    QByteArray recebidos;
    // Keeps reading until at least esperados bytes have arrived or 2 s pass without data; the
    // final readAll picks up anything left.
    while (recebidos.size() < esperados && socket.waitForReadyRead(2000))
        recebidos += socket.readAll();
    return recebidos + socket.readAll();
}

// A free local port with nobody listening on it.
quint16 PortaFechada() {
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost);
    const quint16 porta = servidor.serverPort();
    // Closing the server frees the port again, so a connection to it finds no listener.
    servidor.close();
    return porta;
}

} // namespace

class Portas : public TesteImpressoraArquivo {
protected:
    void SetUp() override {
        TesteImpressoraArquivo::SetUp();
        impressora.DefineModelo("ppEscPosEpson");
    }
};

// Each job appends to the file, which is created when missing.
TEST_F(Portas, ArquivoRecebeCadaTrabalhoEmSequencia) {
    impressora.Ativar();
    impressora.Imprimir("A\n");
    impressora.CortarPapel();
    impressora.Imprimir("B\n");
    // Each Imprimir is a separate job with its own header, and the second is appended after the
    // cut rather than replacing the file.
    EXPECT_EQ(Saida(), Hex("1B 40 1B 74 02 41 0A 1D 56 00 1B 40 1B 74 02 42 0A"));
}

TEST_F(Portas, PortaPresaEntreTrabalhosQuandoNaoAbrePorTrabalho) {
    impressora.Config().controlePorta = false;
    impressora.Config().linhasBuffer = 1;
    impressora.Ativar();
    // With controlePorta off the port opens at Ativar, so the file exists before anything is
    // printed.
    ASSERT_TRUE(QFile::exists(arquivo));
    impressora.Imprimir("A\nB\n");
    impressora.Desativar();
    EXPECT_EQ(Saida(), Hex("1B 40 1B 74 02 41 0A 42 0A"));
    EXPECT_FALSE(impressora.Ativo());
}

TEST_F(Portas, ImpressoraInativaRecusaTrabalho) {
    // Without Ativar the job is refused and no file is created.
    EXPECT_EQ(MensagemDe([&] { impressora.Imprimir("A"); }), "A impressora não está ativa");
    EXPECT_TRUE(Saida().isEmpty());
}

// Bad port names are refused when the printer is activated; ports that cannot be reached
// fail at print time, naming the port.
TEST_F(Portas, PortaInvalidaOuInalcancavelDaErroClaro) {
    for (const char* porta :
         {"", "tcp:semporta", "tcp:host:99999", "file:", "cups:", "cups:-x", "fila com espaco"}) {
        SCOPED_TRACE(porta);
        impressora.Config().porta = porta;
        // Each malformed name, such as a TCP port above 65535 or an empty path after a prefix, is
        // rejected by Ativar.
        EXPECT_TRUE(MensagemDe([&] { impressora.Ativar(); }).startsWith("Porta da impressora inválida"));
    }
    const QStringList inalcancaveis = {"file:" + pasta.filePath("nao/existe/saida.prn"),
                                       QString("tcp:127.0.0.1:%1").arg(PortaFechada()),
                                       "cups:fila_que_nao_existe", pasta.filePath("ttyNaoExiste")};
    for (const QString& porta : inalcancaveis) {
        SCOPED_TRACE(porta.toStdString());
        impressora.Config().porta = porta;
        // These names are well formed, so Ativar does not throw; the failure comes at Imprimir and
        // quotes the port.
        impressora.Ativar();
        const QString mensagem = MensagemDe([&] { impressora.Imprimir("A\n"); });
        EXPECT_TRUE(mensagem.startsWith("Erro na porta da impressora \"" + porta + "\""))
            << mensagem.toStdString();
    }
}

TEST_F(Portas, TcpEnviaOsBytesAoServidor) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    impressora.Config().porta = QString("tcp:127.0.0.1:%1").arg(servidor.serverPort());
    impressora.Ativar();
    impressora.Imprimir("<n>A</n>\n");
    // The job opens its own connection, so it is already pending when the test looks; 13 is the
    // expected byte count.
    ASSERT_TRUE(servidor.waitForNewConnection(2000));
    QTcpSocket* conexao = servidor.nextPendingConnection();
    EXPECT_EQ(Mostra(LeTudo(*conexao, 13)), Mostra(Hex("1B 40 1B 74 02 1B 45 01 41 1B 45 00 0A")));
}

// Real-time status of an Epson printer over a held network connection.
TEST_F(Portas, StatusEpsonPelaRede) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    impressora.Config().porta = QString("tcp:127.0.0.1:%1").arg(servidor.serverPort());
    impressora.Config().controlePorta = false;
    impressora.Ativar();
    ASSERT_TRUE(servidor.waitForNewConnection(2000));
    QTcpSocket* conexao = servidor.nextPendingConnection();
    // The replies are queued before LerStatus, which sends three status requests of nine bytes in
    // total and reads one reply byte for each.
    conexao->write(Hex("16 32 72")); // drawer pin high; stopped by paper end; paper end
    ASSERT_TRUE(conexao->waitForBytesWritten(2000));
    const StatusImpressora status = impressora.LerStatus();
    EXPECT_TRUE(status.gavetaSinalAlto);
    EXPECT_FALSE(status.offline);
    EXPECT_TRUE(status.semPapel);
    EXPECT_FALSE(status.tampaAberta);
    EXPECT_EQ(Mostra(LeTudo(*conexao, 9)), Mostra(Hex("10 04 01 10 04 02 10 04 04")));

    // A reply that is not accepted makes LerStatus throw.
    conexao->write(Hex("00"));
    ASSERT_TRUE(conexao->waitForBytesWritten(2000));
    EXPECT_TRUE(MensagemDe([&] { impressora.LerStatus(); }).contains("resposta de situação inválida"));
    impressora.Desativar();
}

TEST_F(Portas, StatusIndisponivelNoArquivoENoModeloSemComando) {
    impressora.Ativar();
    // The file port cannot answer. After switching to Daruma on the same file, the model's lack of
    // a status command is reported instead.
    EXPECT_TRUE(MensagemDe([&] { impressora.LerStatus(); }).contains("não permite ler a situação"));
    impressora.DefineModelo("ppEscDaruma");
    EXPECT_EQ(MensagemDe([&] { impressora.LerStatus(); }),
              "A impressora ppEscDaruma não informa a sua situação");
}

// A serial device (here a pseudo-terminal) gets the bytes at the configured line settings and
// answers the Bematech status request.
TEST_F(Portas, SerialPorPseudoTerminal) {
    int mestre = -1;
    int escravo = -1;
    char nome[256] = {};
    ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
    termios modo{};
    tcgetattr(escravo, &modo);
    // Raw mode stops the terminal from rewriting bytes such as the line feed, so the master sees
    // exactly what was sent.
    cfmakeraw(&modo);
    tcsetattr(escravo, TCSANOW, &modo);
    const QString ligacao = pasta.filePath("ttyImpressora");
    // A plain path with no prefix is used as a serial device, here a link to the pseudo-terminal's
    // slave.
    ASSERT_TRUE(QFile::link(nome, ligacao));

    impressora.DefineModelo("ppEscBematech");
    impressora.Config().porta = ligacao;
    impressora.Config().serial.baud = 115200;
    impressora.Ativar();
    impressora.Imprimir("A\n");
    char lidos[64];
    const ssize_t n = read(mestre, lidos, sizeof lidos);
    // qMax turns a failed read's -1 into an empty array.
    EXPECT_EQ(Mostra(QByteArray(lidos, static_cast<int>(qMax<ssize_t>(0, n)))),
              Mostra(Hex("1B 40 1B 74 02 41 0A")));

    ASSERT_EQ(write(mestre, "\x11", 1), 1); // online, paper present, head down, paper near end
    const StatusImpressora status = impressora.LerStatus();
    EXPECT_FALSE(status.offline);
    EXPECT_FALSE(status.semPapel);
    EXPECT_TRUE(status.tampaAberta); // bit 3 clear: head raised
    EXPECT_TRUE(status.poucoPapel);
    close(escravo);
    close(mestre);
}
