/*
 * Checks the NFC-e auxiliary document built by DanfeNFCe four ways: the static rules for which
 * copies are printed and how a key is split into blocks, the exact printer bytes against a stored
 * fixture, the text of a cancelled contingency note in summarised form, and the PDF form of the
 * same text read back through pdftotext. Nota builds one fixed NFe that each test feeds in,
 * varying only tpEmis. The DanfeNFCe_ fixture configures the SAT in SetUp, so the emitter's
 * receipt settings returned by Config are loaded before any test reads them. The byte test prints
 * first and then reads the captured output through Impresso.
 */
#include "fiscal/DanfeNFCe.h"
#include "AmbienteFiscal.h"
#include "fiscal/EmissorFiscal.h"
#include "platform/nfe/NFe.h"
#include "platform/relatorio/Documento.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

// A fixed demo sale: two items, cash with change, a CPF recipient, homologation.
NFe Nota(int tpEmis = 1) {
    NFe n;
    n.ide.cUF = 35;
    n.ide.cNF = 6123;
    n.ide.serie = 1;
    n.ide.nNF = 123;
    n.ide.tpEmis = tpEmis;
    n.ide.tpAmb = 2;
    // The emission time carries an explicit offset of -3 hours (−10800 s), so it does not depend
    // on the zone of the machine running the test.
    n.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5), QTimeZone(-3 * 3600));
    n.emitente.CNPJ = QStringLiteral("08723218000186");
    n.emitente.xNome = QStringLiteral("CANTINA BELLA MASSA LTDA");
    n.emitente.xFant = QStringLiteral("CANTINA BELLA MASSA");
    n.emitente.IE = QStringLiteral("149626224113");
    n.emitente.enderEmit.xLgr = QStringLiteral("RUA AUGUSTA");
    n.emitente.enderEmit.nro = QStringLiteral("1500");
    n.emitente.enderEmit.xBairro = QStringLiteral("CONSOLACAO");
    n.emitente.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n.emitente.enderEmit.UF = QStringLiteral("SP");
    for (const auto& [nome, qtd, unitario] :
         {std::tuple{"PIZZA GRANDE 2 SABORES", 1.0, 69.9}, std::tuple{"REFRIGERANTE LATA", 2.0, 6.5}}) {
        // Codes come from the item number, e.g. an item numbered 2 gets cProd "102".
        NFe::Det& d = n.AdicionaItem();
        d.prod.cProd = QString::number(100 + d.nItem);
        d.prod.xProd = QString::fromUtf8(nome);
        d.prod.uCom = QStringLiteral("UN");
        d.prod.qCom = qtd;
        d.prod.vUnCom = unitario;
        // The line totals are 1 × 69.9 = 69.9 and 2 × 6.5 = 13.0.
        d.prod.vProd = qtd * unitario;
    }
    // 69.9 + 13.0 = 82.9. Less the 2.9 discount this gives the vNF of 80.
    n.icmsTot.vProd = 82.9;
    n.icmsTot.vDesc = 2.9;
    n.icmsTot.vNF = 80;
    n.icmsTot.vTotTrib = 24.1;
    // A single payment of 100 against vNF 80 leaves the change of 20 set on the next line, which
    // the contingency test looks for as "Troco R$".
    n.pag.append({QStringLiteral("01"), QString(), 100, std::nullopt});
    n.vTroco = 20;
    n.dest.CNPJCPF = QStringLiteral("52998224725");
    n.infCpl = QStringLiteral("Operador do Caixa: 2 - caixa;Numero PV: 10");
    // The key is read only after the ide and emitente fields are filled, because the QR code text
    // below embeds it.
    const QString chave = n.Chave();
    n.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + chave +
                          QStringLiteral("|2|2|1|6DD6560482D6CECACB3509A66D64CA6B70C555ED");
    n.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    return n;
}

class DanfeNFCe_ : public AmbienteFiscal {
protected:
    void SetUp() override {
        AmbienteFiscal::SetUp();
        ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT());
    }
    const ConfiguracaoExtrato& Config() { return GetEmissorFiscal().Configuracao().Extrato; }
};

// With the first flag true and the second false, "SIM" gives two copies (consumer, then
// establishment) and "NAO" gives only the establishment copy. Setting the second flag, or clearing
// the first, collapses the result to one single copy.
TEST(DanfeNFCeRegras, ViasDaEmissao) {
    using V = DanfeNFCe::Via;
    EXPECT_EQ(DanfeNFCe::Vias(true, false, "SIM"), (QList<V>{V::Consumidor, V::Estabelecimento}));
    EXPECT_EQ(DanfeNFCe::Vias(true, false, "NAO"), (QList<V>{V::Estabelecimento}));
    EXPECT_EQ(DanfeNFCe::Vias(true, true, "SIM"), (QList<V>{V::Unica}));
    EXPECT_EQ(DanfeNFCe::Vias(false, false, "SIM"), (QList<V>{V::Unica}));
    // Splits into groups of four separated by spaces: 12 characters give 3 blocks.
    EXPECT_EQ(DanfeNFCe::ChaveEmBlocos("35261212ABC3"), "3526 1212 ABC3");
}

// The printer bytes of the demo DANFE, as kept in the fixture.
TEST_F(DanfeNFCe_, BytesDaImpressoraConferemComOArquivoGuardado) {
    // Only the single copy is printed, so the fixture holds exactly one copy's bytes.
    ImprimirDANFE(Nota(), {}, Config(), false, {DanfeNFCe::Via::Unica});
    QFile esperado(QStringLiteral(PDV_FONTES "/tests/fixtures/danfe_nfce.prn"));
    const QByteArray bytes = Impresso();
    // PDV_GRAVA_FIXTURES=1 rewrites the fixture after a deliberate change of the layout.
    if (qEnvironmentVariableIsSet("PDV_GRAVA_FIXTURES") && esperado.open(QIODevice::WriteOnly))
        esperado.write(bytes), esperado.close();
    // Asserting the open means a missing fixture fails the test instead of comparing against empty
    // bytes.
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, esperado.readAll());
    EXPECT_TRUE(bytes.contains(QByteArray("\x1d(k", 3))); // QR code
}

// Nota(9) is the contingency case. A cancellation with a protocol must show the contingency,
// cancellation, homologation and protocol lines together.
TEST_F(DanfeNFCe_, ContingenciaCanceladaEResumida) {
    DanfeNFCe::Situacao situacao;
    situacao.Cancelada = true;
    situacao.Protocolo = QStringLiteral("135260000012345");
    situacao.DataProtocolo = QDateTime(QDate(2026, 12, 15), QTime(9, 31));
    const QString offline =
        DanfeNFCe::Texto(Nota(9), situacao, Config(), {}, true, DanfeNFCe::Via::Consumidor);
    for (const char* trecho :
         {"EMITIDA EM CONTINGÊNCIA", "NFC-e CANCELADA", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO",
          "Protocolo de autorização: 135260000012345", "Via consumidor", "CONSUMIDOR - CPF 529.982.247-25",
          "Troco R$"})
        EXPECT_TRUE(offline.contains(QString::fromUtf8(trecho))) << trecho;
    EXPECT_FALSE(offline.contains("PIZZA GRANDE")); // summarised: no items
    // authorised since: no longer pending; without a protocol it is
    EXPECT_FALSE(offline.contains(QString::fromUtf8("Pendente de autorização")));
    // With a default Situacao (no protocol) the same contingency note still reads as pending
    // authorisation.
    EXPECT_TRUE(DanfeNFCe::Texto(Nota(9), {}, Config(), {}, true)
                    .contains(QString::fromUtf8("Pendente de autorização")));
}

TEST_F(DanfeNFCe_, FormaDeRelatorioEmPdfLegivel) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext the PDF cannot be read back, so the test is skipped instead of failed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext não instalado";
    const QString texto = DanfeNFCe::Texto(Nota(), {}, Config(), {}, false);
    const QString arquivo = ambiente.Pasta() + QStringLiteral("danfe.pdf");
    DanfeNFCe::Documento(texto, Config()).ExportaPdf(arquivo);
    QProcess p;
    // "-layout" keeps each printed line on one text line so the phrases below match whole, and "-"
    // sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Waits up to 30 s. A hung converter fails the test here rather than blocking it.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString lido = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* trecho : {"DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica",
                               "PIZZA GRANDE 2 SABORES", "Valor a Pagar R$", "NFC-e nº 000000123 Série 001"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho << "\n" << lido.toStdString();
}

} // namespace
