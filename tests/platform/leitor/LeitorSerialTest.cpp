/*
 * Tests the serial barcode reader LeitorSerial through a real pseudo-terminal. The fixture writes
 * on the master side, and the reader opens the slave's device name as its port. Codes arrive
 * through the LeCodigo signal into codigos, and optionally also in a queue read with LerFila.
 * SetUp sets a CR suffix, and a test may change the suffix before calling Ativar.
 */
#include "leitor/LeitorSerial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The reader's side of a pseudo-terminal: what is written here reaches the program's port.
class LeitorNoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        termios modo{};
        // Raw mode stops the terminal from translating CR or echoing, so bytes arrive exactly as
        // sent.
        cfmakeraw(&modo);
        char nome[256] = {};
        // openpty writes the slave's device path into nome, which becomes the reader's port.
        ASSERT_EQ(openpty(&m_mestre, &m_escravo, nome, &modo, nullptr), 0);
        m_porta = QString::fromLocal8Bit(nome);
        leitor.setSerial({m_porta});
        leitor.setSufixo("#13");
        QObject::connect(&leitor, &LeitorSerial::LeCodigo, [this](const QString& c) { codigos << c; });
    }
    // Deactivates the reader before closing both sides; Desliga does nothing if the test already
    // closed the master.
    void TearDown() override {
        leitor.Desativar();
        Desliga();
        ::close(m_escravo);
    }

    void Envia(const QByteArray& dados) {
        // A short write fails the test instead of silently dropping bytes.
        ASSERT_EQ(::write(m_mestre, dados.constData(), dados.size()), dados.size());
    }
    // Closing the master makes the port vanish for the reader; -1 marks it closed so a second call
    // is a no-op.
    void Desliga() {
        if (m_mestre >= 0)
            ::close(m_mestre);
        m_mestre = -1;
    }
    // Lets the event loop deliver what was sent, until n codes arrived (or a short while passed).
    void Espera(qsizetype n, int ms = 1000) {
        QElapsedTimer tempo;
        tempo.start();
        while (codigos.size() < n && tempo.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    LeitorSerial leitor;
    QStringList codigos;
    QString m_porta;
    int m_mestre = -1, m_escravo = -1;
};

} // namespace

// Half a code waits for its CR. NUL, STX, ETX and the leading space are stripped around
// 2010085025049. A run of stray bytes alone yields nothing. The 5000-byte run is discarded, and
// "222" after it still arrives.
TEST_F(LeitorNoTerminal, CodigosCortadosNoSufixoELimposDeLixo) {
    leitor.Ativar();
    Envia("78910");
    Espera(1, 100);
    EXPECT_TRUE(codigos.isEmpty()); // half a code waits for its terminator
    Envia("00315507\r");
    Espera(1);
    // The explicit length 22 keeps the leading NUL, which the plain char-pointer constructor would
    // take as the end of the string.
    Envia(QByteArray("\x00\x02 2010085025049\x03\r111\r", 22));
    Espera(3);
    Envia(QByteArray("\x00\x01\r\r", 4)); // nothing but stray bytes: no code
    Envia(QByteArray(5000, 'x') + "\r222\r");
    Espera(4);
    EXPECT_EQ(codigos, QStringList({"7891000315507", "2010085025049", "111", "222"}));
    EXPECT_EQ(leitor.UltimoCodigo(), "222");
    EXPECT_TRUE(leitor.Fila().isEmpty()); // the queue is off
}

// Noise longer than the limit, arriving in pieces: its tail after the overflow is noise too.
TEST_F(LeitorNoTerminal, RuidoLongoEmPedacosNaoViraCodigo) {
    leitor.Ativar();
    // The 5002-byte overflow arrives as 4000, 1000 and 2 bytes before its CR; the reader must keep
    // discarding across the pieces, so only 333 comes out.
    for (const QByteArray& pedaco : {QByteArray(4000, 'x'), QByteArray(1000, 'x'), QByteArray("xx\r333\r")}) {
        Envia(pedaco);
        Espera(1, 100);
    }
    Espera(1);
    EXPECT_EQ(codigos, QStringList({"333"}));
}

// Queued codes keep arrival order. LerFila removes the oldest and returns empty once the queue is
// empty, and ApagarFila leaves UltimoCodigo untouched.
TEST_F(LeitorNoTerminal, FilaGuardaOsCodigosEmOrdem) {
    leitor.setUsarFila(true);
    leitor.Ativar();
    Envia("111\r222\r333\r");
    Espera(3);
    EXPECT_EQ(leitor.Fila(), QStringList({"111", "222", "333"}));
    EXPECT_EQ(leitor.LerFila(), "111");
    EXPECT_EQ(leitor.Fila(), QStringList({"222", "333"}));
    leitor.ApagarFila();
    EXPECT_EQ(leitor.LerFila(), "");
    EXPECT_EQ(leitor.UltimoCodigo(), "333");
}

// The two-byte suffix of the second code is split across writes, so "456" is only emitted once the
// LF arrives; with ExcluirSufixo off, the suffix stays in each code.
TEST_F(LeitorNoTerminal, SufixoMantidoQuandoNaoExcluido) {
    leitor.setSufixo("#13#10");
    leitor.setExcluirSufixo(false);
    leitor.Ativar();
    Envia("123\r\n456\r");
    Espera(1);
    Envia("\n");
    Espera(2);
    EXPECT_EQ(codigos, QStringList({"123\r\n", "456\r\n"}));
}

// With no suffix, CR LF, a bare LF, and 50 ms of silence each end a code.
TEST_F(LeitorNoTerminal, SemSufixoFimDeLinhaOuSilencio) {
    leitor.setSufixo("");
    leitor.setIntervalo(50);
    leitor.Ativar();
    Envia("123\r\n456\n789");
    Espera(3);
    EXPECT_EQ(codigos, QStringList({"123", "456", "789"}));
}

// Closing the master while active must emit Desconectado once and deactivate within 2 s, without
// blocking the event loop.
TEST_F(LeitorNoTerminal, PortaQueSomeDesativaSemTravar) {
    QStringList avisos;
    QObject::connect(&leitor, &LeitorSerial::Desconectado, [&](const QString& m) { avisos << m; });
    leitor.Ativar();
    Desliga();
    QElapsedTimer tempo;
    tempo.start();
    while (avisos.isEmpty() && tempo.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_FALSE(leitor.Ativo());
}

// Ativar with no port, or with a nonexistent device, throws ErroDispositivo and leaves the reader
// inactive.
TEST(LeitorSerial, AtivarSemPortaFalha) {
    LeitorSerial leitor;
    EXPECT_THROW(leitor.Ativar(), ErroDispositivo);
    leitor.setSerial({"/dev/nao-existe-leitor"});
    EXPECT_THROW(leitor.Ativar(), ErroDispositivo);
    EXPECT_FALSE(leitor.Ativo());
}

// #n with a decimal n becomes that byte, so #13#10 is CR LF. A lone '#' and a value beyond one
// byte (#300) stay literal, and text around a code is kept, so "a#9b" becomes a, tab, b.
TEST(LeitorSerial, SufixoEmBytes) {
    const std::pair<QString, QByteArray> casos[] = {
        {"#13", "\r"}, {"#13#10", "\r\n"}, {"", ""},         {"X", "X"},
        {"#", "#"},    {"#3", "\x03"},     {"#300", "#300"}, {"a#9b", "a\tb"},
    };
    for (const auto& [texto, bytes] : casos)
        EXPECT_EQ(LeitorSerial::SufixoEmBytes(texto), bytes) << texto.toStdString();
}
