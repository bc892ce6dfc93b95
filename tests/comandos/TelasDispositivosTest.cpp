/*
 * Drives the two device setup screens directly, without the checkout. TForm5 loads and saves the
 * NFCE_CONFIGURACAO_BALANCA row and the scale's ini group, and can open, read and close a scale of
 * its own. TFrmGaveta reads and writes only the drawer's ini group. The scale is again a
 * TerminalSerial that answers requests containing byte 0x05 with a framed weight.
 */
#include "AmbienteTeste.h"
#include "TerminalSerial.h"

#include "checkout/TForm5.h"
#include "checkout/TFrmGaveta.h"
#include "config/ArquivoBalanca.h"

#include <QFile>
#include <QSqlQuery>

namespace {

class BalancaTela : public TesteComDemo {
protected:
    // Counts rows, so a second save can be shown to update rather than insert.
    int Linhas() {
        return ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFCE_CONFIGURACAO_BALANCA").toInt();
    }
    TForm5 tela;
};

TEST_F(BalancaTela, CarregaOQueEstaGravado) {
    ambiente.Executa(ambiente.Local(),
                     "UPDATE NFCE_CONFIGURACAO_BALANCA SET MODELO=4, HAND_SHAKE=2, PARITY=2, "
                     "STOP_BITS=2, DATA_BITS=7, BAUD_RATE=4800, PORTA='/dev/ttyUSB0', USA='SIM'");
    // FormCreate loads every field from the row: numbers for model, handshake, parity and stop
    // bits, text for data bits, baud rate and port.
    tela.FormCreate();
    EXPECT_EQ(tela.Modelo, 4);
    EXPECT_EQ(tela.Handshaking, 2);
    EXPECT_EQ(tela.Parity, 2);
    EXPECT_EQ(tela.StopBits, 2);
    EXPECT_EQ(tela.DataBits, "7");
    EXPECT_EQ(tela.BaudRate, "4800");
    EXPECT_EQ(tela.PortaSerial, "/dev/ttyUSB0");
    EXPECT_EQ(tela.UsaBalancaSerial, "SIM");
}

TEST_F(BalancaTela, SalvaDeixaUmaLinhaComTimeOutFixoEOArquivo) {
    tela.FormCreate();
    tela.Modelo = 2;
    tela.PortaSerial = "COM3";
    tela.BaudRate = "2400";
    tela.Parity = 1;
    tela.TimeOut = "5000";
    tela.UsaBalancaSerial = "SIM";
    // Saving twice still leaves one row with ID and ID_NFCE_CONFIGURACAO 1. TIMEOUT is stored as
    // 1200 whatever was typed (5000 here), IDENTIFICADOR is null, and the scale group goes to the
    // ini file too.
    tela.SalvaConfiguracoes();
    tela.SalvaConfiguracoes();

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Configurações Salvas com Sucesso...");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do Sistema");
    ASSERT_EQ(Linhas(), 1);
    QSqlQuery linha(ambiente.Local());
    ASSERT_TRUE(linha.exec("SELECT ID, ID_NFCE_CONFIGURACAO, MODELO, PORTA, BAUD_RATE, PARITY, TIMEOUT, USA, "
                           "IDENTIFICADOR FROM NFCE_CONFIGURACAO_BALANCA"));
    ASSERT_TRUE(linha.next());
    EXPECT_EQ(linha.value("ID").toInt(), 1);
    EXPECT_EQ(linha.value("ID_NFCE_CONFIGURACAO").toInt(), 1);
    EXPECT_EQ(linha.value("MODELO").toInt(), 2);
    EXPECT_EQ(linha.value("PORTA").toString(), "COM3");
    EXPECT_EQ(linha.value("BAUD_RATE").toInt(), 2400);
    EXPECT_EQ(linha.value("PARITY").toInt(), 1);
    EXPECT_EQ(linha.value("TIMEOUT").toInt(), 1200);
    EXPECT_EQ(linha.value("USA").toString(), "SIM");
    EXPECT_TRUE(linha.value("IDENTIFICADOR").isNull());

    const ConfiguracaoBalancaIni ini = ArquivoBalanca::LeBalanca(ArquivoBalanca::Caminho());
    EXPECT_EQ(ini.Modelo, 2);
    EXPECT_EQ(ini.Porta, "COM3");
    EXPECT_EQ(ini.Baudrate, "2400");
}

TEST_F(BalancaTela, DataBitsComTextoNaoGravaNada) {
    tela.FormCreate();
    tela.Modelo = 3;
    tela.DataBits = "oito";
    // Non-numeric data bits are refused before anything is written: the row keeps model 0 and no
    // ini file appears. The title differs from the success title.
    tela.SalvaConfiguracoes();
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do sistema...");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT MODELO FROM NFCE_CONFIGURACAO_BALANCA").toInt(), 0);
    EXPECT_FALSE(QFile::exists(ArquivoBalanca::Caminho()));
}

TEST_F(BalancaTela, RespostaLegivel) {
    // Every character is followed by a space. Control bytes, double and single quotes, the
    // backquote and 127 become '#' plus their decimal code, so a carriage return shows as #13.
    EXPECT_EQ(TForm5::RespostaLegivel("A\r"), "A #13 ");
    EXPECT_EQ(TForm5::RespostaLegivel(QString("\x02") + "0,8\"'`" + QChar(0x7f)),
              "#2 0 , 8 #34 #39 #96 #127 ");
}

TEST_F(BalancaTela, AtivaLeEDesativaSuaPropriaBalanca) {
    TerminalSerial balanca([](const QByteArray& pedido, int) {
        return pedido.contains('\x05') ? QByteArray("\x02"
                                                    "01250"
                                                    "\x03")
                                       : QByteArray();
    });
    tela.FormCreate();
    tela.Modelo = 1;
    tela.PortaSerial = balanca.Porta();
    // Even with this value the scale still reads; the reply is kept in readable form, and Sair
    // closes the port and ends the screen with mrOk.
    tela.TimeOut = "mil"; // not a number: the default time-out
    tela.Ativar();
    ASSERT_TRUE(tela.Ativa());
    tela.LerPeso();
    EXPECT_EQ(tela.UltimoPesoLido, "1,250");
    EXPECT_EQ(tela.UltimaResposta, "#2 0 1 2 5 0 #3 ");
    EXPECT_EQ(tela.Mensagem, "Leitura OK !");
    tela.Sair();
    EXPECT_FALSE(tela.Ativa());
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
}

TEST_F(BalancaTela, MensagensDaLeituraSemPeso) {
    // Non-positive weights are states, not readings: -10, -2, -1 and 0 each map to their own
    // message.
    const std::pair<double, QString> casos[] = {
        {-10, "Sobrepeso !"},
        {-2, "Peso Negativo !"},
        {-1, "Peso Instavel ! \r\nTente Nova Leitura"},
        {0, "TimeOut !\r\nColoque o produto sobre a Balança!"},
    };
    for (const auto& [peso, mensagem] : casos) {
        tela.ACBrBAL1LePeso(peso, {});
        EXPECT_EQ(tela.Mensagem, mensagem) << peso;
    }
}

TEST_F(BalancaTela, PortaInexistenteNaoAtiva) {
    tela.Modelo = 1;
    tela.PortaSerial = "/dev/nao-existe";
    // A missing port leaves the screen inactive with some message, whose text is not checked.
    tela.Ativar();
    EXPECT_FALSE(tela.Ativa());
    EXPECT_FALSE(tela.Mensagem.isEmpty());
}

TEST_F(BalancaTela, GavetaSalvaSoOSeuGrupo) {
    // The scale group is written first. The drawer screen still starts from COM1 because its own
    // group is empty, saves only its group, and the scale's COM2 is still there afterwards.
    ArquivoBalanca::GravaBalanca(ArquivoBalanca::Caminho(), {5, "COM2", "9600", "8", 0, 0, 0, "SIM"});
    TFrmGaveta gaveta;
    gaveta.FormCreate();
    EXPECT_EQ(gaveta.Porta, "COM1"); // nothing of the drawer yet
    gaveta.ModeloGaveta = "ppEscBematech";
    gaveta.Porta = "LPT2";
    gaveta.Velocidade = "115200";
    gaveta.UsaGaveta = true;
    gaveta.Salvar();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Configurações Salvas com Sucesso...");

    TFrmGaveta relida;
    relida.FormCreate();
    EXPECT_EQ(relida.ModeloGaveta, "ppEscBematech");
    EXPECT_EQ(relida.Porta, "LPT2");
    EXPECT_EQ(relida.Velocidade, "115200");
    EXPECT_TRUE(relida.UsaGaveta);
    EXPECT_EQ(ArquivoBalanca::LeBalanca(ArquivoBalanca::Caminho()).Porta, "COM2");
}

} // namespace
