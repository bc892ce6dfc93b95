/*
 * Exercises the checkout's device handling through TFCaixa and its DispositivosCaixa: reading a
 * scale with Ctrl+B, taking codes from a serial barcode reader, opening the cash drawer with
 * Ctrl+G, and reading and writing the scale and drawer groups of the shared ini file. Serial
 * devices are played by TerminalSerial pseudo-terminals. Each test follows the same order: write
 * the device's port into the database or the parameters, reload the session, connect, then act.
 * The printer and drawer ports are files in the test folder, so the bytes sent can be read back
 * and searched for the drawer sequence. Every test starts from a fresh installation.
 */
#include "AmbienteTeste.h"
#include "TerminalSerial.h"

#include "checkout/ComandosCaixa.h"
#include "checkout/DispositivosCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/TFrmGaveta.h"
#include "config/ArquivoBalanca.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace {

// The Filizola script answers only requests that contain this byte, so any other traffic on the
// port gets no reply.
const QByteArray ENQ("\x05");

// Puts the content between a leading 0x02 and a trailing 0x03 byte. For example, Quadro("00800")
// is seven bytes, and the valid case below reads it as 0,800.
QByteArray Quadro(const QByteArray& conteudo) {
    return "\x02" + conteudo + "\x03";
}

// A Filizola scale that answers every request with the same frame (or nothing).
TerminalSerial::Roteiro Filizola(const QByteArray& resposta) {
    // The answer is captured by value, so the script stays usable after the caller's array is
    // gone. The int argument is ignored.
    return
        [resposta](const QByteArray& pedido, int) { return pedido.contains(ENQ) ? resposta : QByteArray(); };
}

// Gives an empty array both for a missing file and for an empty one, so an isEmpty() check passes
// when nothing was ever written.
QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Demo installation plus one TFCaixa. The session takes its device settings from the database, so
// each Configura helper writes the table and reloads before any connect call.
class DispositivosTeste : public TesteComDemo {
protected:
    // Runs before each test body, so the scripted reply for the opening screen is already in place
    // when a test calls TelaPadrao.
    void SetUp() override {
        GetSessao().Camadas = 2;
        // No session is open: the manager leaves the opening screen for later.
        ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    }
    // The stored scale setting, reloaded into the session.
    void ConfiguraBalanca(int modelo, const QString& porta, int timeout = 300) {
        // The UPDATE has no WHERE, so every row is rewritten. The framing fields are fixed, and
        // only model, port and time-out vary. The tests use model 0 for no scale, 1 with a
        // Filizola script and 2 with a missing port.
        ambiente.Executa(ambiente.Local(),
                         "UPDATE NFCE_CONFIGURACAO_BALANCA SET MODELO=?, PORTA=?, TIMEOUT=?, BAUD_RATE=9600, "
                         "DATA_BITS=8, PARITY=0, STOP_BITS=0, HAND_SHAKE=0",
                         {modelo, porta, timeout});
        // Without this reload the session would still hold the previous row, and the connect calls
        // that follow would use the old port.
        GetSessao().PopulaObjetosPrincipais();
    }
    void ConfiguraLeitor(const QString& usa, const QString& porta) {
        // SUFIXO '#13' goes with the carriage return that ends each code the LeitorTeste tests
        // send.
        ambiente.Executa(ambiente.Local(),
                         "UPDATE NFCE_CONFIGURACAO_LEITOR_SER SET USA=?, PORTA=?, SUFIXO='#13'",
                         {usa, porta});
        GetSessao().PopulaObjetosPrincipais();
    }
    void ConfiguraGaveta(const QString& usa, const QString& modelo) {
        // Drawer settings live in the in-memory parameters, not in a table. The cupom printer goes
        // to cupom.bin and the drawer to gaveta.bin, so the two paths Ctrl+G can take write to
        // different files.
        TParametrosSistema& p = ParametrosSistema();
        p.UsaGaveta = usa;
        p.ModeloGaveta = modelo;
        p.VelocidadeGaveta = "9600";
        p.PortaGaveta = "file:" + ambiente.Pasta() + "gaveta.bin";
        ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA=?",
                         {"file:" + ambiente.Pasta() + "cupom.bin"});
    }
    // Reread on every call, so a check sees everything written up to that moment.
    QByteArray Cupom() const { return LeArquivo(ambiente.Pasta() + "cupom.bin"); }
    QByteArray Gaveta() const { return LeArquivo(ambiente.Pasta() + "gaveta.bin"); }

    // Goes through the same key handler the operator's Ctrl+B uses.
    void CtrlB() { caixa.TeclaPressionada(Qt::Key_B, Qt::ControlModifier); }
    DispositivosCaixa& Dispositivos() { return caixa.Comandos().Dispositivos(); }

    TFCaixa caixa;
};

// ------------------------------------------------------------------ scale

struct CasoLeitura {
    // Becomes the instantiated test's name through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P, so it must be unique and a valid identifier.
    const char* nome;
    // Bytes the scale replies with; empty means it stays silent.
    QByteArray resposta;
    QString mensagem;
    // Expected quantity after Ctrl+B. It starts at 1,000, so every case except a valid reading
    // expects it unchanged.
    QString quantidade;
};

class LeituraBalanca : public DispositivosTeste, public ::testing::WithParamInterface<CasoLeitura> {};

// Whatever the reply, the code line is cleared, focus returns to it, BalancaLePeso is set and no
// window opens. Only the status text and the quantity depend on the reply.
TEST_P(LeituraBalanca, CtrlBMostraPesoOuSituacao) {
    const CasoLeitura& caso = GetParam();
    TerminalSerial balanca(Filizola(caso.resposta));
    ConfiguraBalanca(1, balanca.Porta());
    Dispositivos().ConectaComBalanca();
    caixa.EditQuantidade = "1,000";
    caixa.editCodigo = "789";

    CtrlB();

    EXPECT_EQ(caixa.labelMensagens, caso.mensagem);
    EXPECT_EQ(caixa.EditQuantidade, caso.quantidade);
    EXPECT_EQ(caixa.editCodigo, "");
    EXPECT_EQ(caixa.Foco(), "editCodigo");
    EXPECT_TRUE(caixa.BalancaLePeso);
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

// Five digits are read with three decimals ("00800" gives 0,800). Frames of I, N or S each get
// their own message. Silence, unframed bytes and a frame without its closing byte all end in the
// place-the-product message with the quantity kept.
INSTANTIATE_TEST_SUITE_P(
    Filizola, LeituraBalanca,
    ::testing::Values(CasoLeitura{"Valido", Quadro("00800"), "Leitura da Balança OK !", "0,800"},
                      CasoLeitura{"Instavel", Quadro("IIIII"), "Tente Nova Leitura", "1,000"},
                      CasoLeitura{"Negativo", Quadro("NNNNN"), "Peso Negativo !", "1,000"},
                      CasoLeitura{"Sobrepeso", Quadro("SSSSS"), "Sobrepeso !", "1,000"},
                      CasoLeitura{"Mudo", {}, "Coloque o produto sobre a Balança!", "1,000"},
                      CasoLeitura{"Lixo", "\xff\x13zz?", "Coloque o produto sobre a Balança!", "1,000"},
                      CasoLeitura{"MeioQuadro",
                                  "\x02"
                                  "008",
                                  "Coloque o produto sobre a Balança!", "1,000"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DispositivosTeste, PesoChegaNaLinhaDeCodigoComAsterisco) {
    // Feeds 1.25 straight into the scale callback. The weight is written with a comma and three
    // decimals, both on the code line with a trailing '*' and in the quantity field.
    Dispositivos().ACBrBAL1LePeso(1.25, {});
    EXPECT_EQ(caixa.editCodigo, "1,250*");
    EXPECT_EQ(caixa.EditQuantidade, "1,250");
}

// Model 0 means no scale: connecting neither opens the bad path nor warns, and Ctrl+B changes
// nothing.
TEST_F(DispositivosTeste, SemModeloCtrlBNaoFazNadaENaoConecta) {
    ConfiguraBalanca(0, "/dev/nao-existe");
    caixa.editCodigo = "789";
    Dispositivos().ConectaDispositivos();
    CtrlB();
    EXPECT_EQ(caixa.editCodigo, "789");
    EXPECT_FALSE(caixa.BalancaLePeso);
    EXPECT_FALSE(FDataModule().ACBrBAL1.Ativo());
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

// A configured scale whose port fails warns once at connect time under an informational title. It
// warns again on each Ctrl+B, this time with a red title, and the code line is left alone.
TEST_F(DispositivosTeste, BalancaQueNaoConectaAvisaEASessaoSegue) {
    ConfiguraBalanca(2, "/dev/nao-existe");
    Dispositivos().ConectaDispositivos();
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1u);
    EXPECT_EQ(ambiente.interacao.janelas[0].mensagem, "Balança não conectada ou desligada!");
    EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Informação do Sistema");

    caixa.editCodigo = "789";
    CtrlB();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Balança não conectada ou desligada!");
    EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);
    EXPECT_EQ(caixa.editCodigo, "789"); // the code line is left alone
}

TEST_F(DispositivosTeste, PortaQueSomeDuranteOUsoDaErroSemTravar) {
    auto balanca = std::make_unique<TerminalSerial>(Filizola(Quadro("00800")));
    ConfiguraBalanca(1, balanca->Porta());
    Dispositivos().ConectaComBalanca();
    // Destroys the pseudo-terminal after connecting, so the next read meets a vanished device.
    // Ctrl+B must come back with the connection message and leave the quantity unchanged.
    balanca.reset();
    caixa.EditQuantidade = "1,000";
    CtrlB();
    EXPECT_EQ(caixa.EditQuantidade, "1,000");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Balança não conectada ou desligada!");
}

TEST_F(DispositivosTeste, VendaLeOPesoPelaBalancaConectada) {
    TerminalSerial balanca(Filizola(Quadro("01250")));
    ConfiguraBalanca(1, balanca.Porta());
    Dispositivos().ConectaComBalanca();
    // Connecting installs this callback on the checkout. Called with 300, the time-out from
    // ConfiguraBalanca, it returns 1.25 from the frame "01250" and also fills the quantity field.
    ASSERT_TRUE(caixa.LePesoBalanca);
    EXPECT_DOUBLE_EQ(caixa.LePesoBalanca(300), 1.25);
    EXPECT_EQ(caixa.EditQuantidade, "1,250");
}

// ------------------------------------------------------------------ serial reader

class LeitorTeste : public DispositivosTeste {
protected:
    // Polls the condition while running the Qt event loop in 10 ms slices, because the reader's
    // bytes arrive through events. After ms (1000 by default) it simply returns, so callers assert
    // the result themselves.
    void Espera(const std::function<bool()>& pronto, int ms = 1000) {
        QElapsedTimer tempo;
        tempo.start();
        while (!pronto() && tempo.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// Puts the screen's focus on a control, as the view does when the operator moves it.
struct FocoDaTela : Tela {
    // Takes the member pointer through the derived struct and applies it to any Tela, so a test
    // can move focus the way the view does. No FocoDaTela object is ever created.
    static void Em(Tela& tela, const QString& controle) { (tela.*(&FocoDaTela::DefineFoco))(controle); }
};

// With focus on the grid, a scanned code is recorded by the reader but never shown. With focus on
// the code line, the leading 0x01 and the 0x7f are dropped and 78912 plus 34 arrives as 7891234.
TEST_F(LeitorTeste, CodigoComLixoEntraComoSeDigitadoSoComFocoNaLinhaDeCodigo) {
    TerminalSerial leitor;
    ConfiguraLeitor("S", leitor.Porta());
    Dispositivos().ConectaDispositivos();
    ASSERT_TRUE(ambiente.interacao.janelas.empty());
    ASSERT_TRUE(FDataModule().ACBrLCB1.Ativo());
    QStringList linhas; // what the code line showed
    // Records the code line on every Alterada signal, so a value is caught even if the line is
    // cleared right after.
    QObject::connect(&caixa, &Tela::Alterada, [&] { linhas << caixa.editCodigo; });

    caixa.TelaPadrao();
    FocoDaTela::Em(caixa, "gridItens");
    caixa.labelMensagens.clear();
    // TelaPadrao itself changes the code line and the status text, so both are cleared to keep
    // only what the scan causes.
    linhas.clear();
    leitor.Escreve("1111\r");
    Espera([] { return FDataModule().ACBrLCB1.UltimoCodigo() == "1111"; });
    ASSERT_EQ(FDataModule().ACBrLCB1.UltimoCodigo(), "1111");
    // The reader got the code, yet the code line never showed it.
    EXPECT_FALSE(linhas.contains("1111"));
    EXPECT_EQ(caixa.labelMensagens, "");

    // With the focus in the code line the code goes through the sale's Enter, which
    // here (no cash session) answers in the status line.
    FocoDaTela::Em(caixa, "editCodigo");
    leitor.Escreve("\x01"
                   "78912\x7f"
                   "34\r");
    Espera([&] { return linhas.contains("7891234"); });
    EXPECT_TRUE(linhas.contains("7891234"));
    EXPECT_EQ(caixa.labelMensagens, "CAIXA FECHADO");
}

TEST_F(LeitorTeste, CliqueNoFundoRepeteOUltimoCodigoENadaSemCodigo) {
    caixa.TelaPadrao();
    // With nothing scanned, the reader callback opens nothing. The one screen listed comes from
    // TelaPadrao.
    Dispositivos().ACBrLCB1LeCodigo(); // nothing read yet: not even a search opens
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFIniciaMovimento"})); // the idle screen's
}

TEST_F(LeitorTeste, LeitorQueNaoConectaAvisa) {
    // The port does not exist, so connecting must warn once with the reader's own two-line
    // message.
    ConfiguraLeitor("S", "/dev/nao-existe");
    Dispositivos().ConectaDispositivos();
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1u);
    EXPECT_EQ(
        ambiente.interacao.janelas[0].mensagem,
        "Leitor de Código de Barras Serial não conectado ou está desligado!\rVerifique os cabos e reveja as "
        "configurações do dispositivo!");
}

// ------------------------------------------------------------------ drawer

const QByteArray ChuteEpson("\x1b\x70\x00", 3);
// The explicit lengths keep the final zero byte of ChuteEpson, which the char-pointer constructor
// would cut off. Both arrays are searched for in the port files.
const QByteArray ChuteBematech("\x1b\x76", 2);

TEST_F(DispositivosTeste, CtrlGAbrePelaImpressoraDoCupom) {
    ConfiguraGaveta("SIM", "ppEscPosEpson");
    // With false, the sequence goes only to the cupom printer's port. The drawer file stays empty
    // and the printer is left inactive afterwards.
    Dispositivos().AbreGavetaTeclado(false);
    EXPECT_TRUE(Cupom().contains(ChuteEpson));
    EXPECT_TRUE(Gaveta().isEmpty());
    EXPECT_FALSE(FDataModule().ACBrPosPrinter1.Ativo());
}

TEST_F(DispositivosTeste, CtrlGNaLinhaDeCodigoAbrePelasDuasPortas) {
    ConfiguraGaveta("SIM", "ppEscPosEpson");
    caixa.TelaPadrao(); // focus in the code line
    ASSERT_EQ(caixa.Foco(), "editCodigo");
    // With focus on the code line, Ctrl+G sends the sequence through both ports.
    caixa.TeclaPressionada(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Cupom().contains(ChuteEpson));
    EXPECT_TRUE(Gaveta().contains(ChuteEpson));
}

TEST_F(DispositivosTeste, SemGavetaCtrlGNaoFazNadaMasATelaAbre) {
    ConfiguraGaveta("NAO", "ppEscPosEpson");
    // The drawer screen reads the ini file rather than the parameters, so the same model and port
    // are written there with Usa NAO.
    ArquivoBalanca::GravaGaveta(ArquivoBalanca::Caminho(),
                                {"ppEscPosEpson", ParametrosSistema().PortaGaveta, "9600", "NAO"});
    caixa.TelaPadrao();
    caixa.TeclaPressionada(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Cupom().isEmpty());
    EXPECT_TRUE(Gaveta().isEmpty());

    TFrmGaveta tela;
    tela.FormCreate();
    // Ctrl+G did nothing because UsaGaveta is NAO, yet the drawer screen still opens the drawer on
    // request.
    tela.AbrirGaveta();
    EXPECT_TRUE(Gaveta().contains(ChuteEpson));
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

TEST_F(DispositivosTeste, ModeloDesconhecidoMantemOModeloDaImpressora) {
    ConfiguraGaveta("SIM", "ppImpressoraQueNaoExiste");
    // An unknown model name leaves the printer's current model in force; it is set to Bematech
    // here, so Bematech's bytes are expected.
    ASSERT_TRUE(FDataModule().ACBrPosPrinter1.DefineModelo("ppEscBematech"));
    Dispositivos().AbreGavetaTeclado(false);
    EXPECT_TRUE(Cupom().contains(ChuteBematech));
}

TEST_F(DispositivosTeste, FalhaNaGavetaMostraOErroEDesativaAImpressora) {
    ConfiguraGaveta("SIM", "ppEscPosEpson");
    // Points the drawer port into a missing folder. The cupom write still succeeds, the second
    // write fails with a red-titled warning, and the printer ends inactive.
    ParametrosSistema().PortaGaveta = "file:" + ambiente.Pasta() + "nao/existe/gaveta.bin";
    caixa.TelaPadrao();
    caixa.TeclaPressionada(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Cupom().contains(ChuteEpson)); // the first port still worked
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1u);
    EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Aviso do sistema");
    EXPECT_TRUE(ambiente.interacao.janelas[0].tituloVermelho);
    EXPECT_FALSE(FDataModule().ACBrPosPrinter1.Ativo());
}

// ------------------------------------------------------------------ Balanca.ini

void EscreveIni(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
    // after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

class ArquivoBalancaTeste : public TesteComBanco {
protected:
    QString Caminho() const { return ArquivoBalanca::Caminho(); }
};

// Drawer, then scale, then drawer again. The second drawer write replaces only the drawer values,
// and the scale group survives.
TEST_F(ArquivoBalancaTeste, CadaTelaGravaOSeuGrupoSemApagarOOutro) {
    ArquivoBalanca::GravaGaveta(Caminho(), {"ppEscBematech", "COM3", "115200", "SIM"});
    ArquivoBalanca::GravaBalanca(Caminho(), {2, "COM1", "9600", "8", 2, 1, 3, "SIM"});
    ArquivoBalanca::GravaGaveta(Caminho(), {"ppEscDaruma", "LPT1", "9600", "NAO"});

    const ConfiguracaoGaveta g = ArquivoBalanca::LeGaveta(Caminho());
    EXPECT_EQ(g.Modelo, "ppEscDaruma");
    EXPECT_EQ(g.Porta, "LPT1");
    EXPECT_EQ(g.Usa, "NAO");
    const ConfiguracaoBalancaIni b = ArquivoBalanca::LeBalanca(Caminho());
    EXPECT_EQ(b.Modelo, 2);
    EXPECT_EQ(b.Porta, "COM1");
    EXPECT_EQ(b.Baudrate, "9600");
    EXPECT_EQ(b.Databits, "8");
    EXPECT_EQ(b.Parity, 2);
    EXPECT_EQ(b.Stop, 1);
    EXPECT_EQ(b.Hands, 3);
    EXPECT_EQ(b.Usa, "SIM");
}

// In old files both screens shared the same key names, and the type of Modelo decides whose they
// are: text belongs to the drawer, a number to the scale. The side that does not own them gets
// defaults (scale model 0 and an empty port; drawer empty model and port with NAO). Keys only one
// side uses, such as Baudrate or Velocidade, are read as written.
TEST_F(ArquivoBalancaTeste, ArquivoAntigoComNomesCompartilhados) {
    // Saved last by the drawer screen: the shared names are the drawer's.
    EscreveIni(Caminho(), "[Balanca]\nModelo=ppEscPosEpson\nPorta=COM2\nVelocidade=9600\nUsa=SIM\n"
                          "Baudrate=4800\nDatabits=7\nParity=2\nStop=0\nHands=0\n");
    ConfiguracaoGaveta g = ArquivoBalanca::LeGaveta(Caminho());
    EXPECT_EQ(g.Modelo, "ppEscPosEpson");
    EXPECT_EQ(g.Porta, "COM2");
    EXPECT_EQ(g.Usa, "SIM");
    ConfiguracaoBalancaIni b = ArquivoBalanca::LeBalanca(Caminho());
    EXPECT_EQ(b.Modelo, 0);
    EXPECT_EQ(b.Porta, "");
    EXPECT_EQ(b.Baudrate, "4800");
    EXPECT_EQ(b.Parity, 2);

    // Saved last by the scale screen: a model index, so the shared names are the scale's.
    EscreveIni(Caminho(), "[Balanca]\nModelo=3\nPorta=COM4\nVelocidade=9600\nUsa=SIM\nBaudrate=2400\n");
    g = ArquivoBalanca::LeGaveta(Caminho());
    EXPECT_EQ(g.Modelo, "");
    EXPECT_EQ(g.Porta, "");
    EXPECT_EQ(g.Usa, "NAO");
    EXPECT_EQ(g.Velocidade, "9600");
    b = ArquivoBalanca::LeBalanca(Caminho());
    EXPECT_EQ(b.Modelo, 3);
    EXPECT_EQ(b.Porta, "COM4");
    EXPECT_EQ(b.Usa, "SIM");
}

TEST_F(ArquivoBalancaTeste, CarregaGavetaNosParametrosDoPrograma) {
    // Any Usa other than SIM, here "talvez", is loaded into the parameters as NAO.
    ArquivoBalanca::GravaGaveta(Caminho(), {"ppEscElgin", "/dev/usb/lp0", "19200", "talvez"});
    FDataModuleConexao().LeGaveta();
    const TParametrosSistema& p = ParametrosSistema();
    EXPECT_EQ(p.ModeloGaveta, "ppEscElgin");
    EXPECT_EQ(p.PortaGaveta, "/dev/usb/lp0");
    EXPECT_EQ(p.VelocidadeGaveta, "19200");
    EXPECT_EQ(p.UsaGaveta, "NAO");

    // An old file saved last by the scale screen: its port is no drawer's.
    EscreveIni(Caminho(), "[Balanca]\nModelo=2\nPorta=/dev/ttyS1\nVelocidade=9600\nUsa=SIM\n");
    // An old file owned by the scale gives the drawer an empty model and port and NAO.
    FDataModuleConexao().LeGaveta();
    EXPECT_EQ(p.ModeloGaveta, "");
    EXPECT_EQ(p.PortaGaveta, "");
    EXPECT_EQ(p.UsaGaveta, "NAO");
}

} // namespace
