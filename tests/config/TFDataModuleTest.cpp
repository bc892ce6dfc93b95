/*
 * Tests the data module's printer set-up on a file port, its e-mail settings read from
 * TBPARAMETROS, the promissory note's report variables, the download progress signal and its
 * in-memory tables. Fixtures derived from TesteComBanco give each test an `ambiente` with
 * databases and a folder, and reach the module through FDataModule(). The tests configure it
 * first, then read back the printer, mail or report state. The download and table tests build
 * their own TFDataModule with no database set-up.
 */
#include "config/TFDataModule.h"
#include "AmbienteTeste.h"
#include "config/Segredo.h"
#include "config/TParametrosSistema.h"
#include "relatorio/FonteDados.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Formats bytes as upper-case hex pairs separated by spaces, e.g. {0x1B, 0x40} gives "1B 40", so a
// failed comparison prints a readable byte sequence.
std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing output file
// fails the comparison rather than throwing.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Arquivo is the file port's target inside the test folder; Impressora reaches the module's
// printer so tests can read its configuration and state after set-up.
class CarregaConfigImpressao : public TesteComBanco {
protected:
    QString Arquivo() const { return ambiente.Pasta() + "cupom.prn"; }
    PosPrinter::ImpressoraPos& Impressora() { return FDataModule().ACBrPosPrinter1; }
};

// A short tagged text goes to the file port in the Epson set, on code page 852: the page
// command after the reset, bold on and off, and "ã", which 852 lacks, as a plain "a".
TEST_F(CarregaConfigImpressao, ImprimeNaPortaArquivo) {
    // The "file:" prefix plus the path makes the printer write to that file, which Le reads back
    // after printing.
    FDataModule().CarregaConfigImpressao("file:" + Arquivo(), "ppEscPosEpson", "9600");
    EXPECT_EQ(FDataModule().ImpressoraConfigurada, "SIM");
    EXPECT_TRUE(Impressora().Ativo());
    Impressora().Imprimir("<n>Pão</n>\n");
    // The whole output is compared, so any extra or missing byte, including the leading reset,
    // fails the test.
    EXPECT_EQ(Hex(Le(Arquivo())), "1B 40 1B 74 12 1B 45 01 50 61 6F 1B 45 00 0A");
    // Values the set-up leaves in the printer configuration besides port, model and speed.
    const PosPrinter::ConfigImpressoraPos& c = Impressora().Config();
    EXPECT_EQ(c.colunasFonteNormal, 48);
    EXPECT_TRUE(c.cortaPapel);
    EXPECT_TRUE(c.controlePorta);
    EXPECT_EQ(c.qrCode.larguraModulo, 4);
    EXPECT_EQ(c.logo.keyCode1, 32);
}

// Each case sets a prior model, then loads a name. Known names pick their model, "ppEscElgin"
// gives ppEscVox, and "ppEscSunmi", "Epson" and "" leave the prior model in place.
TEST_F(CarregaConfigImpressao, ModeloPorNome) {
    using M = PosPrinter::ModeloImpressora;
    const QString porta = "file:" + Arquivo();
    struct Caso {
        const char* nome;
        M anterior, esperado;
    } casos[] = {
        {"ppTexto", M::ppEscPosEpson, M::ppTexto},     {"ppEscBematech", M::ppTexto, M::ppEscBematech},
        {"ppEscDaruma", M::ppTexto, M::ppEscDaruma},   {"ppEscElgin", M::ppTexto, M::ppEscVox},
        {"ppEscDiebold", M::ppTexto, M::ppEscDiebold}, {"ppEscSunmi", M::ppEscBematech, M::ppEscBematech},
        {"Epson", M::ppEscDaruma, M::ppEscDaruma},     {"", M::ppEscPosEpson, M::ppEscPosEpson},
    };
    for (const Caso& caso : casos) {
        // Changing the prior model per case is what shows an unknown name being ignored: the
        // expected value is the earlier one, not a fixed default.
        Impressora().Config().modelo = caso.anterior;
        FDataModule().CarregaConfigImpressao(porta, caso.nome, "9600");
        EXPECT_EQ(Impressora().Modelo(), caso.esperado) << caso.nome;
    }
}

// A numeric speed is stored; an empty speed keeps the earlier 115200; "96OO", with letter O,
// throws ErroImpressora.
TEST_F(CarregaConfigImpressao, Velocidade) {
    FDataModule().CarregaConfigImpressao("file:" + Arquivo(), "ppTexto", "115200");
    EXPECT_EQ(Impressora().Config().serial.baud, 115200);
    FDataModule().CarregaConfigImpressao("file:" + Arquivo(), "ppTexto", "");
    EXPECT_EQ(Impressora().Config().serial.baud, 115200);
    EXPECT_THROW(FDataModule().CarregaConfigImpressao("file:" + Arquivo(), "ppTexto", "96OO"),
                 PosPrinter::ErroImpressora);
    // After the failed set-up the printer is left inactive.
    EXPECT_FALSE(Impressora().Ativo());
}

// The port opens with each job: a port that cannot be opened fails the job, not the set-up.
TEST_F(CarregaConfigImpressao, FalhaDaPortaChegaAoChamador) {
    FDataModule().CarregaConfigImpressao("/pasta-que-nao-existe/lp0", "ppEscPosEpson", "9600");
    EXPECT_THROW(Impressora().Imprimir("teste\n"), PosPrinter::ErroImpressora);
}

class DataModuleComBanco : public TesteComBanco {};

// ConfiguraEmail reads the Balcao row. The password saved with Segredo::Cifra comes back
// deciphered, "587" becomes the int port, and NFESSL "NAO" and NFETLS "SIM" become false and true.
// The remaining fields go to EmailNFe.
TEST_F(DataModuleComBanco, ConfiguraEmailDoBalcao) {
    // Clearing the table first makes the inserted row the only one read.
    ambiente.Executa(ambiente.Balcao(), "DELETE FROM TBPARAMETROS");
    ambiente.Executa(
        ambiente.Balcao(),
        "INSERT INTO TBPARAMETROS (NFEUSUARIO, NFESMTP, NFEPORTA, NFESENHA, NFEMENSAGEM, NFESSL, "
        "NFETLS, CNPJXML, CNPJX, EMAILNFCE) VALUES (?,?,?,?,?,?,?,?,?,?)",
        {"loja@exemplo.com.br", "smtp.exemplo.com.br", "587", Segredo::Cifra("s3gr3do"), "Segue o XML", "NAO",
         "SIM", "11222333000181", "44555666000199", "contador@exemplo.com.br"});
    FDataModule().ConfiguraEmail();
    const Rede::ConfigSmtp& smtp = FDataModule().ACBrMail1.Config();
    EXPECT_EQ(smtp.host, "smtp.exemplo.com.br");
    EXPECT_EQ(smtp.porta, 587);
    EXPECT_EQ(smtp.usuario, "loja@exemplo.com.br");
    EXPECT_EQ(smtp.senha, "s3gr3do");
    EXPECT_FALSE(smtp.ssl);
    EXPECT_TRUE(smtp.tls);
    const ConfigEmailNFe& email = FDataModule().EmailNFe;
    EXPECT_EQ(email.NFEMENSAGEM, "Segue o XML");
    EXPECT_EQ(email.CNPJXML, "11222333000181");
    EXPECT_EQ(email.EMAILNFCE, "contador@exemplo.com.br");
}

// A clear password of an older installation still works; empty server and port keep the defaults.
TEST_F(DataModuleComBanco, ConfiguraEmailSenhaEmClaroEPadroes) {
    ambiente.Executa(ambiente.Balcao(), "DELETE FROM TBPARAMETROS");
    ambiente.Executa(ambiente.Balcao(),
                     "INSERT INTO TBPARAMETROS (NFESENHA, NFESSL) VALUES ('antiga', 'SIM')");
    FDataModule().ConfiguraEmail();
    const Rede::ConfigSmtp& smtp = FDataModule().ACBrMail1.Config();
    EXPECT_EQ(smtp.host, "127.0.0.1");
    EXPECT_EQ(smtp.porta, 25);
    EXPECT_EQ(smtp.senha, "antiga");
    EXPECT_TRUE(smtp.ssl);
}

// A missing EMAILNFCE column is tolerated and leaves EMAILNFCE empty; a missing CNPJX column makes
// ConfiguraEmail throw std::runtime_error.
TEST_F(DataModuleComBanco, ConfiguraEmailSemColunaEmailNfce) {
    ambiente.Executa(ambiente.Balcao(), "ALTER TABLE TBPARAMETROS DROP EMAILNFCE");
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPARAMETROS (NFESMTP) VALUES ('smtp.local')");
    FDataModule().ConfiguraEmail();
    EXPECT_EQ(FDataModule().ACBrMail1.Config().host, "smtp.local");
    EXPECT_TRUE(FDataModule().EmailNFe.EMAILNFCE.isEmpty());

    ambiente.Executa(ambiente.Balcao(), "ALTER TABLE TBPARAMETROS DROP CNPJX");
    EXPECT_THROW(FDataModule().ConfiguraEmail(), std::runtime_error);
}

// frxReport2GetValue resolves names from three places: company data from ParametrosSistema, note
// data from Promissoria and SERIE from NFE_NUMERO in the Local database. Any other name gives an
// invalid QVariant.
TEST_F(DataModuleComBanco, VariaveisDaPromissoria) {
    TParametrosSistema& p = ParametrosSistema();
    p.RAZAOSOCIAL = "LOJA LTDA";
    p.CNPJCLIENTE = "11222333000181";
    p.UFEMPRESA = "SP";
    TFDataModule& dm = FDataModule();
    dm.Promissoria.NomeCliente = "Maria";
    dm.Promissoria.VALOR = 12.5;
    dm.Promissoria.DATA = QDate(2026, 3, 5);
    ambiente.Executa(ambiente.Local(), "DELETE FROM NFE_NUMERO");
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFE_NUMERO (SERIE, NUMERO) VALUES ('7', 10)");
    EXPECT_EQ(dm.frxReport2GetValue("EMPRESA").toString(), "LOJA LTDA");
    EXPECT_EQ(dm.frxReport2GetValue("CNPJ").toString(), "11222333000181");
    EXPECT_EQ(dm.frxReport2GetValue("UF").toString(), "SP");
    EXPECT_EQ(dm.frxReport2GetValue("NomeCliente").toString(), "Maria");
    EXPECT_DOUBLE_EQ(dm.frxReport2GetValue("VALOR").toDouble(), 12.5);
    EXPECT_EQ(dm.frxReport2GetValue("DATA").toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(dm.frxReport2GetValue("SERIE").toString(), "7");
    EXPECT_FALSE(dm.frxReport2GetValue("OUTRA").isValid());
}

// The download hooks become ProgressoDownload(visible, position, maximum, text) emissions, one per
// hook call. Conectando shows the bar with zeros and no text. The monitor reports bytes, and
// AfterDownload hides the bar.
TEST(TFDataModuleDownload, ProgressoNaBarraDaTelaDeVenda) {
    TFDataModule dm;
    QList<QVariantList> sinal;
    QObject::connect(&dm, &TFDataModule::ProgressoDownload,
                     [&](bool visivel, int posicao, int maximo, const QString& texto) {
                         sinal.append({visivel, posicao, maximo, texto});
                     });
    dm.FACBrDownloadHookStatus(Rede::EstadoDownload::Conectando, 0, 0);
    Rede::ProgressoDownload p;
    p.estado = Rede::EstadoDownload::Recebendo;
    p.recebidos = 512 * 1024;
    p.total = 2048 * 1024;
    // 6963.2 bytes per second is shown as "6,80 KB/s", with a comma decimal. 512 of 2048 KB appear
    // as "512 / 2.048 KB", with a dot thousands separator, and 75 seconds as "00:01:15".
    p.bytesPorSegundo = 1024 * 6.8;
    p.segundosDecorridos = 75;
    dm.FACBrDownloadHookMonitor(p);
    dm.FACBrDownloadAfterDownload();
    ASSERT_EQ(sinal.size(), 3);
    EXPECT_EQ(sinal[0], (QVariantList{true, 0, 0, QString()}));
    EXPECT_EQ(sinal[1],
              (QVariantList{true, 512 * 1024, 2048 * 1024, "6,80 KB/s  -  512 / 2.048 KB  -  00:01:15"}));
    EXPECT_FALSE(sinal[2].at(0).toBool());
}

// A download that fails still hides the bar; the error reaches the caller.
TEST(TFDataModuleDownload, FalhaEscondeABarra) {
    TFDataModule dm;
    QList<bool> visivel;
    QObject::connect(&dm, &TFDataModule::ProgressoDownload,
                     [&](bool v, int, int, const QString&) { visivel.append(v); });
    QTemporaryDir pasta;
    // Nothing is expected to accept a connection on local port 1, so BaixaArquivo throws after the
    // bar has been shown.
    EXPECT_ANY_THROW(dm.BaixaArquivo("http://127.0.0.1:1/esquema.zip", pasta.filePath("esquema.zip")));
    ASSERT_FALSE(visivel.isEmpty());
    EXPECT_TRUE(visivel.first());
    EXPECT_FALSE(visivel.last());
}

// CdsParc converts values to the field types, so string "10.5" reads back as 10.5, and field names
// match regardless of case. A value of the wrong type or an unknown field throws
// std::invalid_argument and adds no row. FonteDadosModelo reads cdsImpre directly: unset fields
// read null, and after Limpa the source reports zero rows.
TEST(TFDataModuleTabelas, CamposDasTabelasEmMemoria) {
    TFDataModule dm;
    dm.CdsParc.Adiciona({{"PARCELA", 1}, {"VALOR", "10.5"}, {"VENCIMENTO", QDate(2026, 1, 31)}});
    EXPECT_EQ(dm.CdsParc.Valor(0, "parcela").typeId(), QMetaType::Int);
    EXPECT_DOUBLE_EQ(dm.CdsParc.Valor(0, "VALOR").toDouble(), 10.5);
    EXPECT_THROW(dm.CdsParc.Adiciona({{"PARCELA", "um"}}), std::invalid_argument);
    EXPECT_THROW(dm.CdsParc.Adiciona({{"NADA", 1}}), std::invalid_argument);
    EXPECT_EQ(dm.CdsParc.rowCount(), 1);

    EXPECT_EQ(dm.cdsImpre.Campos().size(), 36);
    dm.cdsImpre.Adiciona({{"NPV", 42}, {"DESCRICAO", "PIZZA"}, {"QTDE", 2}});
    const Relatorio::FonteDadosModelo fonte(dm.cdsImpre);
    EXPECT_TRUE(fonte.TemCampo("VST"));
    EXPECT_EQ(fonte.Valor(0, "DESCRICAO").toString(), "PIZZA");
    EXPECT_TRUE(fonte.Valor(0, "CLIENTE").isNull());
    dm.cdsImpre.Limpa();
    EXPECT_EQ(fonte.Quantidade(), 0);
}
