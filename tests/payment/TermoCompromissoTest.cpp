/*
 * Checks how the commitment-term text, printout and report are built for document 4567 from the
 * stored receivable. SetUp stores one receivable for customer 2 that is tied to that document
 * through CFE. It also stores its two installments, inserting installment 2 first.
 * TextoTermoCompromisso yields one tagged or plain list of lines from LeDadosTermo's data, and
 * ImprimeTermoCompromisso sends it to the POS printer. The printer is pointed at a file in the
 * test folder, so each test reads back the exact bytes that were written.
 */
#include "VendaTeste.h"

#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "payment/TermoCompromisso.h"

#include <QFile>

namespace {

class TermoCompromisso : public VendaTeste {
protected:
    // The installments add up to the receivable's total: 575.25 + 575 = 1150.25. They are inserted
    // with installment 2 first, yet the expected text lists installment 1 first.
    void SetUp() override {
        VendaTeste::SetUp();
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO FIN_LANCAMENTO_RECEBER (ID, ID_CLIENTE, QUANTIDADE_PARCELA, VALOR_TOTAL, "
            "VALOR_A_RECEBER, DATA_LANCAMENTO, NUMERO_DOCUMENTO, CFE) VALUES (7, 2, 2, 1150.25, 1150.25, "
            "'2026-03-05', '123', 4567)");
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO FIN_PARCELA_RECEBER (ID_FIN_LANCAMENTO_RECEBER, "
                         "NUMERO_PARCELA, DATA_VENCIMENTO, VALOR) VALUES (7, 2, '2026-05-04', 575)");
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO FIN_PARCELA_RECEBER (ID_FIN_LANCAMENTO_RECEBER, NUMERO_PARCELA, "
                         "DATA_VENCIMENTO, VALOR) VALUES (7, 1, '2026-04-04', 575.25)");
    }

    // Output file that ConfiguraImpressora routes the printer to. Tests that never print check
    // that it does not exist.
    QString Impressao() const { return ambiente.Pasta() + "impressora.prn"; }

    // The "file:" prefix on the port makes the printer write to Impressao() instead of a device.
    // The model chosen decides whether the tags become control bytes or plain text.
    void ConfiguraImpressora(const QString& modelo) {
        PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
        impressora.Config().porta = "file:" + Impressao();
        ASSERT_TRUE(impressora.DefineModelo(modelo));
    }
};

// The same data gives a tagged version and a plain version with the same number of lines.
TEST_F(TermoCompromisso, TextoComTagsEPuro) {
    const std::optional<DadosTermo> dados = LeDadosTermo(4567);
    ASSERT_TRUE(dados.has_value());
    const QStringList esperado = {
        "----------------------------------------------",
        "<c><e><n>TERMO DE COMPROMISSO CONTRATUAL</n></e></c>",
        "----------------------------------------------",
        "</ae>Pelo    presente     instrumento    particular",
        "de  Confissão  e   Assunção   de   Dívida  que",
        "entre    si     fazem,     de     um     lado,",
        "<c><e><n>MARIANA SOUZA LIMA</n></e></c>, ",
        "</ae>inscrito  no CPF/CNPJ nº <c><e><n>52998224725</n></e></c>,",
        "aqui   designada   simplesmente   DEVEDORA  e,",
        "de outro lado, <n>CANTINA BELLA MASSA LTDA</n>,",
        "doravante  denominada   simplesmente  CREDORA,",
        "pactuam  a  CONFISSÃO  E  ASSUNÇÃO  DE DÍVIDA,",
        "segundo     as     cláusulas    e    condições",
        "abaixo enumeradas:",
        "01  -  A  CREDORA  ajustou  com   a   DEVEDORA",
        "venda    de    mercadoria    de    acordo  com",
        "Cupom Fiscal nº <c><e><n>4567</n></e></c> Serie: <c><e><n> 1 </n></e></c>,",
        "em data de <c><e><n> 05/03/2026 </n></e></c>, ",
        "</ae></fn>no qual esta assumiu débito no valor de mil cento e cinquenta reais e vinte e cinco "
        "centavos;",
        "02 - Reconhecendo seu débito - em sua certeza,",
        "liquidez  e   exigibilidade  -,   a   DEVEDORA",
        "se  compromete  a  pagar  da  seguinte  forma:",
        "",
        "",
        "",
        "--------------------------",
        "",
        "VENCIMENTO     PARCELA       VALOR",
        "04/04/2026           1      575,25",
        "04/05/2026           2      575,00",
        "",
        "",
        "",
        "",
    };
    EXPECT_EQ(TextoTermoCompromisso(*dados, true), esperado);

    const QStringList puro = TextoTermoCompromisso(*dados, false);
    ASSERT_EQ(puro.size(), esperado.size());
    // Removing the centering tag pads the title to the 46-column width of the dashed rules: 31
    // characters plus 8 spaces on the left and 7 on the right.
    EXPECT_EQ(puro[1], "        TERMO DE COMPROMISSO CONTRATUAL       ");
    EXPECT_EQ(puro[6], "MARIANA SOUZA LIMA, ");
    EXPECT_EQ(puro[7], "inscrito  no CPF/CNPJ nº 52998224725,");
    EXPECT_EQ(puro[16], "Cupom Fiscal nº 4567 Serie:  1 ,");
    EXPECT_EQ(
        puro[18],
        "no qual esta assumiu débito no valor de mil cento e cinquenta reais e vinte e cinco centavos;");
    // No tag may survive in any plain line, including lines that only close a tag.
    for (const QString& linha : puro)
        EXPECT_FALSE(linha.contains('<')) << linha.toStdString();
}

// With an ESC/POS model the tags become control bytes, and the job must end with the cut.
TEST_F(TermoCompromisso, ImpressoNaImpressoraComCorte) {
    ConfiguraImpressora("ppEscPosEpson");
    EXPECT_TRUE(ImprimeTermoCompromisso(4567));
    QFile arquivo(Impressao());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    EXPECT_TRUE(bytes.contains("TERMO DE COMPROMISSO CONTRATUAL"));
    EXPECT_TRUE(bytes.contains("04/05/2026           2      575,00"));
    EXPECT_TRUE(bytes.contains("\x1b"
                               "E\x01")); // bold on for the tagged lines
    // Only the tail of the translated full-cut tag, from its first "\x1dV" onward, is compared.
    // Anything the translation puts before it does not have to sit at the end of the file. On
    // failure the last 8 bytes are shown in hex.
    const QByteArray corte = FDataModule().ACBrPosPrinter1.Traduz("</corte_total>");
    EXPECT_TRUE(bytes.endsWith(corte.mid(corte.indexOf("\x1dV")))) << bytes.right(8).toHex().toStdString();
    // The printer must be left inactive once the term is printed.
    EXPECT_FALSE(FDataModule().ACBrPosPrinter1.Ativo());
}

// Printing is driven by the fiscal emitter's DocumentoEmitido signal during payment, not by
// calling ImprimeTermoCompromisso directly. The cash sale of 10 only serves to reach that
// conclusion.
TEST_F(TermoCompromisso, ImpressoQuandoODocumentoEEmitido) {
    ConfiguraImpressora("ppTexto");
    IniciaVenda(10);
    auto tela = std::make_unique<TFEfetuaPagamento>();
    tela->ConcluiEncerramentoVenda = [] {
        emit GetEmissorFiscal().DocumentoEmitido(4567);
        return true;
    };
    tela->FormShow();
    Paga(*tela, "DINHEIRO", "10,00");
    QFile arquivo(Impressao());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("        TERMO DE COMPROMISSO CONTRATUAL"));
}

// Document 1 has no receivable, so nothing is written and no window is opened.
TEST_F(TermoCompromisso, SemContaAReceberNadaImprime) {
    ConfiguraImpressora("ppTexto");
    EXPECT_FALSE(ImprimeTermoCompromisso(1));
    EXPECT_FALSE(QFile::exists(Impressao()));
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

// The port points into a folder that does not exist, so the write fails. The failure is returned
// as false and reported in a message that names the document.
TEST_F(TermoCompromisso, FalhaDaImpressoraAvisada) {
    FDataModule().ACBrPosPrinter1.Config().porta = "file:" + ambiente.Pasta() + "nao/existe/saida.prn";
    EXPECT_FALSE(ImprimeTermoCompromisso(4567));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith(
        "Não foi possível imprimir a nota promissória do documento 4567"));
}

// In the thermal report the due date and each value are separate elements, which is why they are
// matched as whole texts rather than substrings.
TEST_F(TermoCompromisso, RelatorioDaImpressoraTermica) {
    const Relatorio::Documento documento = DocumentoPromissoria(*LeDadosTermo(4567));
    QStringList textos;
    for (const Relatorio::Pagina& pagina : documento.paginas)
        for (const Relatorio::Elemento& elemento : pagina.itens)
            textos << elemento.texto;
    const QString tudo = textos.join('\n');
    EXPECT_TRUE(tudo.contains("TERMO DE COMPROMISSO CONTRATUAL"));
    EXPECT_TRUE(tudo.contains("MARIANA SOUZA LIMA"));
    EXPECT_TRUE(textos.contains("04/04/2026"));
    EXPECT_TRUE(textos.contains("575,25"));
    EXPECT_TRUE(textos.contains("575,00"));
    EXPECT_FALSE(tudo.contains("<n>"));
}

} // namespace
