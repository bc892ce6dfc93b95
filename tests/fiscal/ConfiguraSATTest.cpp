#include "AmbienteFiscal.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TParametrosSistema.h"
#include "fiscal/EmissorFiscal.h"
#include "platform/sat/SAT.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ConfiguraSAT : public AmbienteFiscal {
protected:
    void EscreveArquivo(const QString& nome, const QByteArray& conteudo) {
        QFile f(ambiente.Pasta() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(ConfiguraSAT, AplicaAConfiguracaoDoCaixa) {
    EscreveArquivo("PARAM.ini", "[CONFIGURA]\nOFFLINE=SIM\n");
    EscreveArquivo("Balanca.ini",
                   "[Balanca]\nModelo=ppEscBematech\nPorta=/dev/ttyS3\nVelocidade=9600\nUsa=sim\n");
    Configura("NCAIXA", "7");
    Configura("REGIME", "3");
    Configura("AMBIENTE", "1");
    Configura("CNPJSOFTWARE", "11222333000181");
    Configura("CNPJCLIENTE", "44555666000172");
    Configura("IECLIENTE", "111222333444");
    Configura("IMCLIENTE", "98765");
    Configura("VERSAO", "0.07");
    Configura("SERIE", "12");
    Configura("RESUMIDO", "SIM");
    Configura("MODELO", "2");
    Configura("IMPLINHA", "SIM");
    QStringList aplicada;
    QObject::connect(
        &GetEmissorFiscal(), &EmissorFiscal::ConfiguracaoAplicada,
        [&](const QString& legenda, const QString& titulo, const QString& caixa, const QString& serie) {
            aplicada = {legenda, titulo, caixa, serie};
        });

    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();

    const ConfigSAT& c = Sat().Config;
    EXPECT_EQ(c.ide_numeroCaixa, 7);
    EXPECT_EQ(c.ide_tpAmb, 1);
    EXPECT_EQ(c.ide_CNPJ, "11222333000181");
    EXPECT_EQ(c.emit_CNPJ, "44555666000172");
    EXPECT_EQ(c.emit_IE, "111222333444");
    EXPECT_EQ(c.emit_IM, "98765");
    EXPECT_EQ(c.emit_cRegTrib, 3);
    EXPECT_EQ(c.emit_cRegTribISSQN, 1);
    EXPECT_DOUBLE_EQ(c.infCFe_versaoDadosEnt, 0.07);
    EXPECT_TRUE(c.ValidarXML);
    EXPECT_TRUE(QFile::exists(c.PastaSchemas + "emissao_cfe_0007.xsd"));
    EXPECT_TRUE(Sat().Inicializado());
    EXPECT_EQ(Sat().ConfigArquivos.PastaCFeVenda, ambiente.Pasta() + "Vendas");
    EXPECT_EQ(Sat().ConfigArquivos.PastaCFeCancelamento, ambiente.Pasta() + "Vendas/Cancelamento");

    const EmissorFiscal& emissor = GetEmissorFiscal();
    EXPECT_TRUE(emissor.ExtratoResumido);
    EXPECT_TRUE(emissor.Configuracao().Extrato.ESCPOS);
    EXPECT_TRUE(emissor.Configuracao().Extrato.ImprimeEmUmaLinha);
    EXPECT_EQ(emissor.Configuracao().OFFLINE, "SIM");
    EXPECT_EQ(emissor.Configuracao().Serie, "12");
    EXPECT_EQ(FDataModule().ACBrPosPrinter1.Modelo(), PosPrinter::ModeloImpressora::ppEscBematech);
    EXPECT_EQ(FDataModule().ACBrPosPrinter1.Config().porta, "file:" + ArquivoImpressora());
    EXPECT_EQ(ParametrosSistema().PortaGaveta, "/dev/ttyS3");
    EXPECT_EQ(ParametrosSistema().UsaGaveta, "NAO");

    ASSERT_EQ(aplicada.size(), 4);
    EXPECT_TRUE(aplicada[0].startsWith("Emissor de Cupom Fiscal Eletrônico - Versão: "));
    EXPECT_TRUE(aplicada[0].contains("(Em Produção)"));
    EXPECT_TRUE(aplicada[0].endsWith("CANTINA BELLA MASSA LTDA"));
    EXPECT_EQ(aplicada[1], "Corvanti SAT - V 4.00");
    EXPECT_EQ(aplicada[2], "001"); // "CAIXA1"
    EXPECT_EQ(aplicada[3], "012");
}

TEST_F(ConfiguraSAT, HomologacaoUsaOsIdentificadoresDoKitERegimeDoisMantem) {
    Configura("AMBIENTE", "1");
    Configura("REGIME", "1");
    Configura("CNPJSOFTWARE", "11222333000181");
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT());
    EXPECT_EQ(Sat().Config.emit_cRegTrib, 1);

    Configura("AMBIENTE", "2");
    Configura("REGIME", "2");
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT());
    EXPECT_EQ(Sat().Config.ide_tpAmb, 2);
    EXPECT_EQ(Sat().Config.ide_CNPJ, HomologacaoSAT::CNPJSoftwareHouse);
    EXPECT_EQ(Sat().Config.emit_CNPJ, HomologacaoSAT::CNPJEmitente);
    EXPECT_EQ(Sat().Config.emit_IE, HomologacaoSAT::IEEmitente);
    EXPECT_EQ(Sat().Config.emit_cRegTrib, 1);
    EXPECT_EQ(GetEmissorFiscal().Configuracao().RotuloAmbiente, "Em Homologação");
}

TEST_F(ConfiguraSAT, FalhaMostraAvisoEMantemOQueJaFoiAplicado) {
    Configura("NCAIXA", "9");
    Configura("VERSAO", "versão");
    Configura("IMPRESSORA", "/dev/nao-aplicada");
    EXPECT_FALSE(GetEmissorFiscal().ConfiguraSAT());
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1);
    EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Aviso do sistema");
    EXPECT_TRUE(ambiente.interacao.janelas[0].tituloVermelho);
    EXPECT_EQ(Sat().Config.ide_numeroCaixa, 9);
    EXPECT_NE(FDataModule().ACBrPosPrinter1.Config().porta, "/dev/nao-aplicada");
}

TEST_F(ConfiguraSAT, NFCeLiberaOSATESerieDaNumeracao) {
    PreparaSAT();
    Configura("APLICACAO", "NFCE");
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT());
    EXPECT_FALSE(Sat().Inicializado());
    EXPECT_EQ(GetEmissorFiscal().Configuracao().TituloPainel, "Corvanti NFC-e - V 4.00");
    EXPECT_EQ(GetEmissorFiscal().Configuracao().Serie, "1");
    EXPECT_EQ(GetEmissorFiscal().Configuracao().NFCe.PastaSchemas, ambiente.Pasta() + "Vendas/XSD402/");
}

TEST_F(ConfiguraSAT, MFeUsaAsPastasDoIntegradorDoParam) {
    Configura("APLICACAO", "MFE");
    ASSERT_TRUE(QDir(ambiente.Pasta()).mkpath("Integrador/Input"));
    ASSERT_TRUE(QDir(ambiente.Pasta()).mkpath("Integrador/Output"));
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Sat().Modelo, ModeloSAT::mfe_Integrador_XML);
    EXPECT_EQ(Sat().MFe.PastaInput, ambiente.Pasta() + "Integrador/Input");
    EXPECT_EQ(Sat().MFe.PastaOutput, ambiente.Pasta() + "Integrador/Output");
    EXPECT_EQ(Sat().MFe.TimeoutMs, 30000);
    EXPECT_TRUE(Sat().Inicializado());
    EXPECT_EQ(GetEmissorFiscal().Configuracao().TituloPainel, "Corvanti MF-e - V 4.00");

    QTemporaryDir troca;
    ASSERT_TRUE(QDir(troca.path()).mkpath("in"));
    EscreveArquivo(
        "PARAM.ini",
        QString("[MFE]\nPastaInput=%1/in\nPastaOutput=saida\nTimeout=5\n").arg(troca.path()).toUtf8());
    EXPECT_FALSE(GetEmissorFiscal().ConfiguraSAT());
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("Pastas do Integrador MF-e não encontradas"));
    EXPECT_EQ(Sat().MFe.PastaInput, troca.path() + "/in");
    EXPECT_EQ(Sat().MFe.PastaOutput, ambiente.Pasta() + "saida");
    EXPECT_EQ(Sat().MFe.TimeoutMs, 5000);
}

TEST_F(ConfiguraSAT, CodigoDeAtivacaoEAssinaturaLidosACadaPedido) {
    GetEmissorFiscal();
    Configura("CHAVEATIVACAO", "  abc12345  ");
    EXPECT_EQ(Sat().OnGetcodigoDeAtivacao(), "abc12345");
    Configura("CHAVEATIVACAO", Segredo::Cifra("segredo-9"));
    EXPECT_EQ(Sat().OnGetcodigoDeAtivacao(), "segredo-9");
    EXPECT_EQ(Sat().OnGetsignAC(), HomologacaoSAT::signAC);
}

TEST_F(ConfiguraSAT, TokenESenhaDoCertificadoCifradosOuClaros) {
    struct Caso {
        QString token, senha;
    };
    for (const Caso& caso :
         {Caso{Segredo::Cifra("csc-1"), "clara"}, Caso{"csc-1", Segredo::Cifra("clara")}}) {
        Configura("TOKEN", caso.token);
        Configura("SENHA", caso.senha);
        ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
        const ConfiguracaoFiscal& c = GetEmissorFiscal().Configuracao();
        EXPECT_EQ(c.TOKEN, "csc-1");
        EXPECT_EQ(c.NFCe.CSC, "csc-1");
        EXPECT_EQ(c.NFCe.SenhaCertificado, "clara");
    }
}

} // namespace
