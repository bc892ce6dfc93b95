/*
 * Tests the SAT receipt built by ExtratoSAT from the CF-e left in the SAT object after a real
 * issue through the emulator. It covers full and summarised text, widths that follow each printer
 * model, the ESC/POS bytes, the cancellation receipt, and the report form shown in the preview.
 * Each test calls EmiteVenda first, because Cfe reads Sat().CFe and is empty until a sale is
 * issued. ExtratoSAT::Texto produces marked-up text (the QR code between <qrcode> tags) that
 * either goes to the POS printer or becomes a Relatorio::Documento.
 */
#include "fiscal/ExtratoSAT.h"
#include "AmbienteFiscal.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "platform/relatorio/Documento.h"
#include "platform/relatorio/Visualizacao.h"
#include "platform/sat/SAT.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class ExtratoSAT_ : public AmbienteFiscal {
protected:
    // Issues a sale of two items with a buyer; the issued CF-e stays in the SAT object.
    void EmiteVenda() {
        PreparaSAT();
        // 69.90 + 0.5 × 25.80 = 69.90 + 12.90 = 82.80.
        auto venda = NovaVenda("000000010", 82.80);
        // The buyer's CPF must appear formatted as 111.444.777-35.
        venda->NfeDestinatarioVO.CpfCnpj = "11144477735";
        AdicionaItem(*venda, "101", "PIZZA GRANDE 2 SABORES", 1, 69.90);
        // The name holds "&", "<" and ">", which the text must keep unchanged. The half unit must
        // show as "0,500 UN X 25,80".
        AdicionaItem(*venda, "102", "PIZZA & <BROTO>", 0.5, 25.80);
        // Paying 100 for 82.80 makes the receipt show a change line.
        AdicionaPagamento(*venda, 1, 100);
        GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);
        ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
            << ambiente.interacao.UltimaMensagem().toStdString();
    }
    const CFe& Cfe() { return Sat().CFe; }
};

TEST_F(ExtratoSAT_, CompletoEResumido) {
    EmiteVenda();
    const ConfiguracaoExtrato& config = GetEmissorFiscal().Configuracao().Extrato;
    const QString completo = ExtratoSAT::Texto(Cfe(), config, {}, false);
    const QString chave = ExtratoSAT::ChaveEmBlocos(Cfe().Chave());
    // 11 blocks of four cover the 44 digits of the key.
    EXPECT_EQ(chave.split(' ').size(), 11);
    // The receipt number is the nCFe padded to 6 digits, e.g. 1 gives "000001".
    EXPECT_TRUE(completo.contains("Extrato No. " + QString::number(Cfe().ide.nCFe).rightJustified(6, '0')));
    EXPECT_TRUE(completo.contains("CUPOM FISCAL ELETRÔNICO - SAT"));
    EXPECT_TRUE(completo.contains("CPF/CNPJ do Consumidor: 111.444.777-35"));
    EXPECT_TRUE(completo.contains("PIZZA & <BROTO>"));
    EXPECT_TRUE(completo.contains("0,500 UN X 25,80"));
    EXPECT_TRUE(completo.contains("Troco R$"));
    EXPECT_TRUE(completo.contains("OBSERVAÇÕES DO CONTRIBUINTE"));
    EXPECT_TRUE(completo.contains("Operador do Caixa: 2 - caixa"));
    EXPECT_TRUE(completo.contains(chave));
    EXPECT_TRUE(completo.contains("<qrcode>" + Cfe().DadosQRCode() + "</qrcode>"));
    EXPECT_TRUE(completo.contains("\"De olho na nota\""));

    // true asks for the summarised form: total and QR code, without item lines.
    const QString resumido = ExtratoSAT::Texto(Cfe(), config, {}, true);
    EXPECT_FALSE(resumido.contains("PIZZA GRANDE"));
    EXPECT_TRUE(resumido.contains("TOTAL R$"));
    EXPECT_TRUE(resumido.contains("<qrcode>" + Cfe().DadosQRCode() + "</qrcode>"));
}

TEST_F(ExtratoSAT_, ResumidoPelaConfiguracaoNaImpressora) {
    // The configuration alone makes the printed receipt summarised.
    Configura("RESUMIDO", "SIM");
    EmiteVenda();
    EXPECT_TRUE(Impresso().contains("TOTAL R$"));
    EXPECT_FALSE(Impresso().contains("PIZZA GRANDE"));
}

// The item lines and the taxes line are as wide as the printer's condensed font: no value
// drops to a line of its own.
TEST_F(ExtratoSAT_, LinhasNaLarguraCondensadaDaImpressora) {
    EmiteVenda();
    const ConfiguracaoExtrato& config = GetEmissorFiscal().Configuracao().Extrato;
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    // Matches a line holding only a money value such as " 12,90", which means a value wrapped onto
    // a line of its own.
    const QRegularExpression valorSozinho("^\\s*[-+]?[0-9.]+,[0-9]{2}\\s*$");
    for (const char* modelo : {"ppEscDaruma", "ppEscPosEpson", "ppEscBematech", "ppEscVox"}) {
        SCOPED_TRACE(modelo);
        ASSERT_TRUE(impressora.DefineModelo(modelo));
        // Although it takes only the configuration, the result must follow the printer model just
        // selected.
        const ExtratoSAT::Colunas colunas = ExtratoSAT::ColunasDoExtrato(config);
        EXPECT_EQ(colunas.normal, impressora.ColunasFonteNormal());
        EXPECT_EQ(colunas.condensada, impressora.ColunasFonteCondensada());
        const QStringList linhas =
            impressora.PreVisualizaTexto(ExtratoSAT::Texto(Cfe(), config, colunas, false));
        int itens = 0;
        for (const QString& linha : linhas) {
            EXPECT_FALSE(valorSozinho.match(linha).hasMatch()) << linha.toStdString();
            if (linha.contains(" UN X ")) {
                ++itens;
                // Each item line ends with its own total: 69,90 for the whole pizza and 12,90 for
                // 0.5 × 25.80.
                EXPECT_TRUE(linha.trimmed().endsWith(linha.contains("X 69,90") ? "69,90" : "12,90"))
                    << linha.toStdString();
            }
        }
        EXPECT_EQ(itens, 2);
    }
}

TEST_F(ExtratoSAT_, BytesDaImpressoraComQRCode) {
    EmiteVenda();
    // Removing the earlier output leaves only this print in the captured bytes.
    QFile::remove(ArquivoImpressora());
    ImprimirExtrato(Cfe(), GetEmissorFiscal().Configuracao().Extrato);
    const QByteArray bytes = Impresso();
    EXPECT_TRUE(bytes.contains(QByteArray("\x1d(k", 3))); // GS ( k: QR code
    EXPECT_TRUE(bytes.contains(Cfe().DadosQRCode().toLatin1()));
    EXPECT_TRUE(bytes.contains("PIZZA GRANDE 2 SABORES"));
    EXPECT_TRUE(bytes.contains(QByteArray("\x1dV", 2))); // cut
}

TEST_F(ExtratoSAT_, Cancelamento) {
    EmiteVenda();
    // The sale is copied before cancelling, so its key and data stay at hand next to
    // Sat().CFeCanc.
    const CFe venda = Cfe();
    // Expects return code 7000, and shows the device's return text if it differs.
    ASSERT_EQ(Sat().CancelarUltimaVenda().codigoDeRetorno, 7000) << Sat().Resposta.RetornoStr.toStdString();
    const CFeCanc& cancelamento = Sat().CFeCanc;
    const QString texto = ExtratoSAT::TextoCancelamento(venda, cancelamento, {});
    EXPECT_TRUE(texto.contains("CANCELAMENTO"));
    EXPECT_TRUE(texto.contains("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"));
    EXPECT_TRUE(texto.contains("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"));
    EXPECT_TRUE(texto.contains(ExtratoSAT::ChaveEmBlocos(venda.Chave())));
    EXPECT_TRUE(texto.contains(ExtratoSAT::ChaveEmBlocos(cancelamento.Chave())));
    EXPECT_TRUE(texto.contains("<qrcode>" + cancelamento.DadosQRCode() + "</qrcode>"));
    // The text carries exactly two QR blocks, one of them the cancellation's.
    EXPECT_EQ(texto.count("<qrcode>"), 2);

    QFile::remove(ArquivoImpressora());
    ImprimirExtratoCancelamento(venda, cancelamento, GetEmissorFiscal().Configuracao().Extrato);
    EXPECT_TRUE(Impresso().contains(cancelamento.DadosQRCode().toLatin1()));
}

// Without ESC/POS the receipt is a report: shown in the preview when asked.
TEST_F(ExtratoSAT_, FormaDeRelatorioNaVisualizacao) {
    Configura("ESCPOS", "NAO");
    Configura("MOSTRAIMPRESSAO", "SIM");
    // Width 0 selects the default roll of 302 report units.
    Configura("LARGURA", "0"); // the default roll: 302 report units
    int paginas = 0;
    // Stands in for the preview screen: it records the page count and returns 1 to close it.
    ambiente.interacao.telas["Relatorio::Visualizacao"] = [&](QObject& tela) {
        paginas = static_cast<Relatorio::Visualizacao&>(tela).QuantidadePaginas();
        return 1;
    };
    EmiteVenda();
    EXPECT_EQ(paginas, 1);
    // In report form nothing goes to the ESC/POS printer.
    EXPECT_TRUE(Impresso().isEmpty());

    const ConfiguracaoExtrato& config = GetEmissorFiscal().Configuracao().Extrato;
    const Relatorio::Documento documento =
        ExtratoSAT::Documento(ExtratoSAT::Texto(Cfe(), config, {}, false), config);
    EXPECT_TRUE(documento.continuo);
    // The page width is the 302 report units converted to millimetres.
    EXPECT_NEAR(documento.tamanhoPagina.width(), 302 / Relatorio::UnidadesPorMm, 0.01);
    // A continuous page taller than it is wide: one long strip rather than fixed sheets.
    EXPECT_GT(documento.tamanhoPagina.height(), documento.tamanhoPagina.width());
    EXPECT_FALSE(documento.Imagem(0).isNull());
}

} // namespace
