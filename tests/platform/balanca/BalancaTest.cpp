/*
 * Drives the scale reader Balanca against TerminalSerial, a simulated serial port whose responder
 * gets each request with its running count and returns the bytes to answer with. Every test
 * follows the same order: choose a model, point the serial configuration at the simulated port,
 * call Ativar, then call LePeso with a timeout in milliseconds. LePeso on an inactive scale throws
 * ErroDispositivo. Each expected result is either a weight in kilograms or a small integer status.
 * The cases pin down framing and request bytes per model, retries on unstable readings, sample
 * agreement, monitoring and disconnection.
 */
#include "balanca/Balanca.h"
#include "TerminalSerial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// ASCII control bytes the protocols frame with: start and end of text, carriage return, enquiry
// and end of transmission.
const QByteArray STX("\x02"), ETX("\x03"), CR("\r"), ENQ("\x05"), EOT("\x04");

// One protocol case: the model, the raw bytes the simulated port answers with, and the value
// LePeso must return.
struct Caso {
    ModeloBalanca modelo;
    QByteArray resposta;
    double esperado;
};

// Lets gtest print a failing case as the model name, looked up by the enum's integer position in
// NomesModelosBalanca, followed by the answer in hex so framing bytes stay visible.
std::ostream& operator<<(std::ostream& os, const Caso& c) {
    return os << NomesModelosBalanca()[static_cast<int>(c.modelo)].toStdString() << " "
              << c.resposta.toHex(' ').toStdString();
}

// A fresh Balanca per reading keeps any remembered request or last answer from leaking into the
// next case, and destroying it on return releases the port.
double LeUmaVez(TerminalSerial& simulada, ModeloBalanca modelo, int timeoutMs = 2000) {
    Balanca balanca;
    balanca.setModelo(modelo);
    balanca.setSerial({simulada.Porta()});
    balanca.Ativar();
    return balanca.LePeso(timeoutMs);
}

// Pumps the Qt event loop in slices of at most 20 ms until the condition holds or ms elapses, then
// checks once more so a condition met during the last slice still counts; signals from monitoring
// and disconnection only arrive while events are processed.
bool EsperaAte(const std::function<bool()>& condicao, int ms = 3000) {
    QElapsedTimer tempo;
    tempo.start();
    while (!condicao() && tempo.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicao();
}

// Toledo continuous output: SWA (x1, 3 decimals), SWB (kg plus flags), SWC, weight, tare.
QByteArray Continuo(char swb, const QByteArray& peso) {
    // Frame: STX, '-', the given second status byte, a space, six weight digits, six zero tare
    // digits, CR. Continuo(0x30, "001250") must read 1.25; setting bit 0x02 makes the cases expect
    // -2, 0x04 expect -10, and 0x08 (in StatusAoFimDoTempo) expect -1.
    return STX + "-" + QByteArray(1, swb) + " " + peso + "000000" + CR;
}

} // namespace

// Filizola accepts ETX or CR as terminator and a comma ("1,250" gives 1.25); all-N frames and
// negative weights give -2, all-S frames -10. Toledo 2180 needs the backquote before the digits,
// so "PESO 001250" gives 0. Urano takes the "PESO L" line after the tare line. LucasTec with zero
// net and zero tare reads the gross 0.8, while a tare above the gross gives -2. Magellan "?B"
// gives -10 and "?C" -2.
TEST(Balanca, CadaProtocoloLePesoEStatus) {
    const Caso casos[] = {
        {ModeloBalanca::balFilizola, STX + "01250" + ETX, 1.25},
        {ModeloBalanca::balFilizola, STX + "00800" + CR, 0.8},
        {ModeloBalanca::balFilizola, STX + "1,250" + ETX, 1.25},
        {ModeloBalanca::balFilizola, STX + "001250012990" + ETX, 1.25},
        {ModeloBalanca::balFilizola, STX + "NNNNN" + ETX, -2},
        {ModeloBalanca::balFilizola, STX + "SSSSS" + ETX, -10},
        {ModeloBalanca::balFilizola, STX + "00000" + ETX, 0},
        {ModeloBalanca::balToledo, STX + "02504" + ETX, 2.504},
        {ModeloBalanca::balToledo, STX + "NNNNN" + ETX, -2},
        {ModeloBalanca::balToledo, STX + "SSSSS" + ETX, -10},
        {ModeloBalanca::balToledo, STX + " 1.250" + CR, 1.25},
        {ModeloBalanca::balToledo, STX + "-0.350" + CR, -2},
        {ModeloBalanca::balToledo, Continuo(0x30, "001250"), 1.25},
        {ModeloBalanca::balToledo, Continuo(0x30 | 0x02, "000350"), -2},
        {ModeloBalanca::balToledo, Continuo(0x30 | 0x04, "999999"), -10},
        {ModeloBalanca::balToledo, STX + "000123" + "01250" + "001990" + "002487" + CR, 1.25},
        {ModeloBalanca::balToledo, STX + "S+  1.250kg" + CR, 1.25},
        {ModeloBalanca::balToledo, STX + "S-  0.200kg" + CR, -2},
        {ModeloBalanca::balToledo, STX + "-III,III" + CR, -2},
        {ModeloBalanca::balToledo, STX + "+SSS,SSS" + CR, -10},
        {ModeloBalanca::balToledo2180, "PESO `001250" + CR, 1.25},
        {ModeloBalanca::balToledo2180, "`0,750 " + CR, 0.75},
        {ModeloBalanca::balToledo2180, "PESO 001250" + CR, 0},
        {ModeloBalanca::balUrano, "PESO: 1,250 kg" + CR, 1.25},
        {ModeloBalanca::balUrano, "TARA: 0,100 kg\r\nPESO L: 1,150 kg\r\n", 1.15},
        {ModeloBalanca::balUrano, "PESO: -0,300 kg" + CR, -2},
        {ModeloBalanca::balLucasTec, "1,300 kg B\r0,100 kg T\r1,200 kg L\r", 1.2},
        {ModeloBalanca::balLucasTec, "0,800 kg B\r0,000 kg T\r0,000 kg L\r", 0.8},
        {ModeloBalanca::balLucasTec, "0,100 kg B\r0,300 kg T\r0,000 kg L\r", -2},
        {ModeloBalanca::balMagna, "PESO\t 1,250 kg\r", 1.25},
        {ModeloBalanca::balMagna, "P\t01250kg\r", 1.25},
        {ModeloBalanca::balMagna, "PESO\tN 0,100 kg\r", -2},
        {ModeloBalanca::balMagna, "PESO\tS 99,999 kg\r", -10},
        {ModeloBalanca::balMagellan, STX + "01.250" + CR, 1.25},
        {ModeloBalanca::balMagellan, STX + "?B", -10},
        {ModeloBalanca::balMagellan, STX + "?C", -2},
        {ModeloBalanca::balMagellan, "S14401250" + CR, 1.25},
        {ModeloBalanca::balMagellan, "S142" + CR, -10},
    };
    // Each case gets its own simulated port; the 1e-9 tolerance absorbs binary rounding of decimal
    // text, and streaming c prints model and hex on failure.
    for (const Caso& c : casos) {
        TerminalSerial simulada(Responde(c.resposta));
        EXPECT_NEAR(LeUmaVez(simulada, c.modelo), c.esperado, 1e-9) << c;
    }
}

// The first bytes each model writes: ENQ for five models, "P" for Magna and "W" for Magellan.
TEST(Balanca, PedidoDeCadaModelo) {
    const std::pair<ModeloBalanca, QByteArray> casos[] = {
        {ModeloBalanca::balFilizola, ENQ},   {ModeloBalanca::balToledo, ENQ},
        {ModeloBalanca::balToledo2180, ENQ}, {ModeloBalanca::balUrano, ENQ},
        {ModeloBalanca::balLucasTec, ENQ},   {ModeloBalanca::balMagna, "P"},
        {ModeloBalanca::balMagellan, "W"},
    };
    for (const auto& [modelo, pedido] : casos) {
        // With an empty answer the reading times out after 100 ms; only the request log matters,
        // so the returned value is ignored.
        TerminalSerial simulada(Responde({}));
        LeUmaVez(simulada, modelo, 100);
        ASSERT_FALSE(simulada.Pedidos().isEmpty());
        EXPECT_EQ(simulada.Pedidos().first(), pedido) << static_cast<int>(modelo);
    }
}

// The first two requests get an all-I frame and the third a real weight. The reading must keep
// asking within its timeout instead of returning the unstable status, so exactly three requests
// are logged.
TEST(Balanca, InstavelPedeDeNovoAteEstabilizar) {
    TerminalSerial simulada(
        [](const QByteArray&, int numero) { return numero < 3 ? STX + "IIIII" + ETX : STX + "01250" + ETX; });
    EXPECT_DOUBLE_EQ(LeUmaVez(simulada, ModeloBalanca::balFilizola), 1.25);
    EXPECT_EQ(simulada.Pedidos().size(), 3);
}

// Cases that reach the 300 ms timeout. Answers that never settle end with -1: all-I frames, the
// Toledo "D+" line, Magellan "?A", the 0x08 continuous flag and the Urano I-digits. Silence,
// garbage, a truncated frame, a complete frame without digits and a truncated Urano line all end
// with 0.
TEST(Balanca, StatusAoFimDoTempo) {
    const Caso casos[] = {
        {ModeloBalanca::balFilizola, STX + "IIIII" + ETX, -1}, // never settles
        {ModeloBalanca::balToledo, STX + "D+  1.250kg" + CR, -1},
        {ModeloBalanca::balMagellan, STX + "?A", -1},
        {ModeloBalanca::balToledo, Continuo(0x30 | 0x08, "001250"), -1},
        {ModeloBalanca::balUrano, "PESO: I,III kg" + CR, -1},
        {ModeloBalanca::balToledo, {}, 0},                     // silent (Prt5 at zero)
        {ModeloBalanca::balFilizola, "\x01\xff@#lixo\x7f", 0}, // garbage
        {ModeloBalanca::balFilizola, STX + "012", 0},          // half a frame
        {ModeloBalanca::balToledo, STX + "ABC" + ETX, 0},      // complete but meaningless
        {ModeloBalanca::balUrano, "PESO: 1,2", 0},
    };
    for (const Caso& c : casos) {
        TerminalSerial simulada(Responde(c.resposta));
        EXPECT_DOUBLE_EQ(LeUmaVez(simulada, c.modelo, 300), c.esperado) << c;
    }
}

TEST(Balanca, AmostrasPrecisamConcordar) {
    // Toledo 2180 reads five answers and LucasTec four; the last three must agree.
    const QByteArray pesos2180[] = {"`001200", "`001250", "`001240", "`001250", "`001260"};
    // Answer n uses entry (n - 1) mod 5, so the five requests see 1.200, 1.250, 1.240, 1.250 and
    // 1.260; the last three differ, giving -1 after exactly five requests.
    TerminalSerial variando([&](const QByteArray&, int n) { return pesos2180[(n - 1) % 5] + CR; });
    EXPECT_DOUBLE_EQ(LeUmaVez(variando, ModeloBalanca::balToledo2180), -1);
    EXPECT_EQ(variando.Pedidos().size(), 5);

    // Only the first sample differs, so the last three samples agree on 1.25.
    TerminalSerial assentando([&](const QByteArray&, int n) { return n == 1 ? "`001100\r" : "`001250\r"; });
    EXPECT_DOUBLE_EQ(LeUmaVez(assentando, ModeloBalanca::balToledo2180), 1.25);

    // Weights alternate between 1,250 and 1,300 by request parity, so no three LucasTec samples in
    // a row are equal and the result is -1.
    TerminalSerial lucas([](const QByteArray&, int n) {
        return QByteArray(n % 2 ? "1,250" : "1,300") + " kg B\r0,000 kg T\r0,000 kg L\r";
    });
    EXPECT_DOUBLE_EQ(LeUmaVez(lucas, ModeloBalanca::balLucasTec), -1);
}

TEST(Balanca, QuadroEmPedacosEUltimoQuadroValem) {
    // The responder returns nothing, so the only bytes the reader gets come from the writer
    // thread.
    TerminalSerial emPedacos([](const QByteArray&, int) { return QByteArray(); });
    Balanca balanca;
    balanca.setModelo(ModeloBalanca::balToledo);
    balanca.setSerial({emPedacos.Porta()});
    balanca.Ativar();
    // After 50 ms the thread writes a stray byte and half a frame, and 80 ms later the rest.
    // LePeso must buffer across both writes and skip the stray byte.
    std::thread escreve([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        emPedacos.Escreve("\x7f" + STX + "01");
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        emPedacos.Escreve("250" + ETX);
    });
    EXPECT_DOUBLE_EQ(balanca.LePeso(1000), 1.25);
    // Joined after the reading so the thread never outlives emPedacos.
    escreve.join();

    // One answer holds two complete frames and a partial one: the last complete frame wins (1.25
    // over 1.10), and the unfinished "013" is ignored.
    TerminalSerial repetindo(Responde(STX + "01100" + ETX + STX + "01250" + ETX + STX + "013"));
    EXPECT_DOUBLE_EQ(LeUmaVez(repetindo, ModeloBalanca::balFilizola), 1.25);
}

TEST(Balanca, UranoUdcRespondeSoAEot) {
    // Answers only a request ending in EOT. The Balanca starts with ENQ, must switch to EOT to get
    // a weight, and then keeps EOT as the first request of its next reading.
    TerminalSerial udc([](const QByteArray& pedido, int) {
        return pedido.endsWith(EOT) ? QByteArray("PESO: 0,500 kg\r") : QByteArray();
    });
    Balanca balanca;
    balanca.setModelo(ModeloBalanca::balUrano);
    balanca.setSerial({udc.Porta()});
    balanca.Ativar();
    EXPECT_DOUBLE_EQ(balanca.LePeso(3000), 0.5);
    EXPECT_EQ(udc.Pedidos().first(), ENQ);
    // Index of the first request the second reading will log.
    const auto antes = udc.Pedidos().size();
    EXPECT_DOUBLE_EQ(balanca.LePeso(3000), 0.5);
    EXPECT_EQ(udc.Pedidos()[antes], EOT); // remembered
}

// The two-argument LePeso signal must fire exactly once before the call returns, carrying the
// weight and the answer as Latin-1 text; UltimaResposta and UltimoPesoLido hold the same pair
// afterwards.
TEST(Balanca, SinalLePesoAntesDeRetornar) {
    const QByteArray resposta = STX + "00800" + ETX;
    TerminalSerial simulada(Responde(resposta));
    Balanca balanca;
    balanca.setModelo(ModeloBalanca::balFilizola);
    balanca.setSerial({simulada.Porta()});
    balanca.Ativar();
    QList<std::pair<double, QString>> sinais;
    // qOverload selects the signal, because LePeso is also the name of the reading method.
    QObject::connect(&balanca, qOverload<double, const QString&>(&Balanca::LePeso),
                     [&](double peso, const QString& r) {
                         sinais.append({peso, r});
                     });
    EXPECT_DOUBLE_EQ(balanca.LePeso(1000), 0.8);
    ASSERT_EQ(sinais.size(), 1);
    EXPECT_DOUBLE_EQ(sinais[0].first, 0.8);
    EXPECT_EQ(sinais[0].second, QString::fromLatin1(resposta));
    EXPECT_EQ(balanca.UltimaResposta(), QString::fromLatin1(resposta));
    EXPECT_DOUBLE_EQ(balanca.UltimoPesoLido(), 0.8);
}

// Each failure throws ErroDispositivo: reading while inactive, activating with no model, a
// nonexistent port, and invalid serial settings. A failed Ativar leaves the scale inactive.
TEST(Balanca, FalhasDeAtivacaoELeituraInativa) {
    Balanca balanca;
    EXPECT_THROW(balanca.LePeso(100), ErroDispositivo);
    balanca.setSerial({"/dev/nao-existe-balanca"});
    EXPECT_THROW(balanca.Ativar(), ErroDispositivo); // no model
    balanca.setModelo(ModeloBalanca::balToledo);
    EXPECT_THROW(balanca.Ativar(), ErroDispositivo); // no such port
    EXPECT_FALSE(balanca.Ativo());

    TerminalSerial simulada(Responde({}));
    ConfiguracaoSerial invalida{simulada.Porta()};
    // 9 data bits, and parity value 7, are refused at Ativar even though the port itself exists.
    invalida.dataBits = 9;
    balanca.setSerial(invalida);
    EXPECT_THROW(balanca.Ativar(), ErroDispositivo);
    invalida.dataBits = 8;
    invalida.parity = 7;
    balanca.setSerial(invalida);
    EXPECT_THROW(balanca.Ativar(), ErroDispositivo);
}

// Desliga makes the simulated port vanish. The next LePeso throws and deactivates, Desconectada is
// counted once after processEvents, and later reads throw because the scale is inactive.
TEST(Balanca, PortaQueSomeDesativa) {
    TerminalSerial simulada(Responde({}));
    Balanca balanca;
    balanca.setModelo(ModeloBalanca::balFilizola);
    balanca.setSerial({simulada.Porta()});
    balanca.Ativar();
    QStringList avisos;
    QObject::connect(&balanca, &Balanca::Desconectada, [&](const QString& m) { avisos << m; });
    simulada.Desliga();
    EXPECT_THROW(balanca.LePeso(1000), ErroDispositivo);
    EXPECT_FALSE(balanca.Ativo());
    QCoreApplication::processEvents();
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_THROW(balanca.LePeso(100), ErroDispositivo);
}

// Monitoring at a 20 ms interval. The first weight signalled is 1.25, even though two unstable
// answers come before it.
TEST(Balanca, MonitorarLeContinuamente) {
    TerminalSerial simulada(
        [](const QByteArray&, int n) { return n < 3 ? STX + "IIIII" + ETX : STX + "01250" + ETX; });
    Balanca balanca;
    balanca.setModelo(ModeloBalanca::balToledo);
    balanca.setSerial({simulada.Porta()});
    balanca.setIntervaloMonitoramento(20);
    balanca.setMonitorar(true);
    QList<double> pesos;
    QObject::connect(&balanca, qOverload<double, const QString&>(&Balanca::LePeso),
                     [&](double peso, const QString&) { pesos << peso; });
    // Connected before Ativar so the first monitored reading is not missed.
    balanca.Ativar();
    EXPECT_TRUE(EsperaAte([&] { return pesos.size() >= 3; }));
    EXPECT_DOUBLE_EQ(pesos.first(), 1.25);
    // An explicit LePeso must still return a weight while monitoring runs.
    EXPECT_DOUBLE_EQ(balanca.LePeso(1000), 1.25); // a reading asked for meanwhile
    balanca.setMonitorar(false);
    const auto lidos = pesos.size();
    // With monitoring off, 100 ms of event processing must bring no further signals.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(pesos.size(), lidos);

    // The port going away while monitoring is reported, not thrown.
    balanca.setMonitorar(true);
    QStringList avisos;
    QObject::connect(&balanca, &Balanca::Desconectada, [&](const QString& m) { avisos << m; });
    // With monitoring on and no caller waiting in LePeso, the lost port shows only as Desconectada
    // and deactivation.
    simulada.Desliga();
    EXPECT_TRUE(EsperaAte([&] { return !avisos.isEmpty(); }));
    EXPECT_FALSE(balanca.Ativo());
}

// Only a positive integer is taken, surrounding spaces allowed; empty text, letters, decimals,
// zero, negatives and trailing letters fall back to 2000.
TEST(Balanca, TimeOutDigitado) {
    const std::pair<QString, int> casos[] = {{"2000", 2000}, {" 1500 ", 1500}, {"abc", 2000}, {"", 2000},
                                             {"1.5", 2000},  {"0", 2000},      {"-5", 2000},  {"12a", 2000}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(Balanca::TimeOutDoTexto(texto), esperado) << texto.toStdString();
}

// Index 0 is "Nenhuma" and the models follow in enum order; out-of-range indexes 8 and -1 map to
// balNenhum. COMn in any case becomes /dev/ttyS(n-1), so COM8 becomes ttyS7; other names are
// returned unchanged.
TEST(Balanca, ListaDeModelosEPortas) {
    EXPECT_EQ(NomesModelosBalanca(), QStringList({"Nenhuma", "Filizola", "Toledo", "Toledo2180", "Urano",
                                                  "LucasTec", "Magna", "Magellan"}));
    EXPECT_EQ(ModeloDoIndice(3), ModeloBalanca::balToledo2180);
    EXPECT_EQ(ModeloDoIndice(7), ModeloBalanca::balMagellan);
    EXPECT_EQ(ModeloDoIndice(8), ModeloBalanca::balNenhum);
    EXPECT_EQ(ModeloDoIndice(-1), ModeloBalanca::balNenhum);
    EXPECT_EQ(DispositivoDaPorta("COM1"), "/dev/ttyS0");
    EXPECT_EQ(DispositivoDaPorta("com8"), "/dev/ttyS7");
    EXPECT_EQ(DispositivoDaPorta("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(DispositivoDaPorta("ttyACM0"), "ttyACM0");
}
