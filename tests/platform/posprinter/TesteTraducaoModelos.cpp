/*
 * Compares, byte for byte, what each model's command set produces for text tags, cuts, drawers, QR
 * codes, barcodes, logos, spacing and resets. Every case is a model, a label and an action run
 * through the fixture's Imprime, which clears the output file, selects the model, activates, runs
 * the action and deactivates. The configuration lives in the fixture's printer, so settings
 * changed between Confere calls apply to every later case in that test.
 */
#include "Auxiliares.h"

#include "posprinter/ComandosDialeto.h"

#include <functional>

namespace {

// One expectation: oque only labels the trace, and bytes is spaced hex compared against the whole
// file after the job.
struct Caso {
    const char* modelo;
    const char* oque;
    std::function<void(ImpressoraPos&)> acao;
    const char* bytes;
};

// Each factory captures its argument by value and returns the action, so cases can be written
// inline in a list.
const auto Texto = [](const char* texto) { return [=](ImpressoraPos& i) { i.Imprimir(texto); }; };
const auto Gaveta = [](int n) { return [=](ImpressoraPos& i) { i.AbrirGaveta(n); }; };
const auto Corte = [](bool parcial) { return [=](ImpressoraPos& i) { i.CortarPapel(parcial); }; };

} // namespace

class TraducaoModelos : public TesteImpressoraArquivo {
protected:
    void Confere(const std::vector<Caso>& casos) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.modelo) + ": " + caso.oque);
            // Comparing the Mostra forms makes a failure print both byte strings as readable hex.
            EXPECT_EQ(Mostra(Imprime(caso.modelo, caso.acao)), Mostra(Hex(caso.bytes)));
        }
    }
};

// Bold, expanded, centre, cut, drawer and QR code of the command sets, byte for byte.
TEST_F(TraducaoModelos, ComandosPrincipaisPorModelo) {
    // Text jobs start with a header that cut and drawer jobs lack, and Daruma text jobs lack the
    // first two bytes the others send. ppTexto sends no commands: centring AB over 48 columns pads
    // with (48-2)/2 = 23 spaces, a centred empty line gets none, a QR code becomes its text plus a
    // line feed, and a cut sends nothing.
    Confere({
        {"ppEscPosEpson", "negrito", Texto("<n>A</n>\n"), "1B 40 1B 74 02 1B 45 01 41 1B 45 00 0A"},
        {"ppEscPosEpson", "expandido", Texto("<e>A</e>\n"), "1B 40 1B 74 02 1D 21 10 41 1D 21 00 0A"},
        {"ppEscPosEpson", "centro", Texto("<ce>A\n"), "1B 40 1B 74 02 1B 61 01 41 0A"},
        {"ppEscPosEpson", "corte total", Corte(false), "1D 56 00"},
        {"ppEscPosEpson", "corte parcial", Corte(true), "1D 56 01"},
        {"ppEscPosEpson", "gaveta 1", Gaveta(1), "1B 70 00 19 FA"},
        {"ppEscPosEpson", "gaveta 2", Gaveta(2), "1B 70 01 19 FA"},
        {"ppEscPosEpson", "qr code", Texto("<qrcode>ABC</qrcode>"),
         "1B 40 1B 74 02 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30"
         " 1D 28 6B 06 00 31 50 30 41 42 43 1D 28 6B 03 00 31 51 30"},

        {"ppEscBematech", "negrito", Texto("<n>A</n>\n"), "1B 40 1B 74 02 1B 45 41 1B 46 0A"},
        {"ppEscBematech", "expandido", Texto("<e>A</e>\n"), "1B 40 1B 74 02 1B 57 01 41 1B 57 00 0A"},
        {"ppEscBematech", "centro", Texto("<ce>A\n"), "1B 40 1B 74 02 1B 61 01 41 0A"},
        {"ppEscBematech", "corte total", Corte(false), "1B 77"},
        {"ppEscBematech", "corte parcial", Corte(true), "1B 6D"},
        {"ppEscBematech", "gaveta 1", Gaveta(1), "1B 76 32"},
        {"ppEscBematech", "gaveta 2", Gaveta(2), "1B 80 32"},
        {"ppEscBematech", "qr code", Texto("<qrcode>ABC</qrcode>"),
         "1B 40 1B 74 02 1D 6B 51 00 08 00 01 03 00 41 42 43"},

        {"ppEscElgin", "negrito", Texto("<n>A</n>\n"), "1B 40 1B 74 02 1B 45 41 1B 46 0A"},
        {"ppEscElgin", "expandido", Texto("<e>A</e>\n"), "1B 40 1B 74 02 1B 57 01 41 1B 57 00 0A"},
        {"ppEscElgin", "centro", Texto("<ce>A\n"), "1B 40 1B 74 02 1B 61 01 41 0A"},
        {"ppEscElgin", "corte total", Corte(false), "1B 77"},
        {"ppEscElgin", "corte parcial", Corte(true), "1B 6D"},
        {"ppEscElgin", "gaveta", Gaveta(1), "1B 76 32"},
        {"ppEscElgin", "qr code", Texto("<qrcode>ABC</qrcode>"),
         "1B 40 1B 74 02 1D 6F 00 04 00 02 1D 6B 0B 4C 41 2C 41 42 43 00"},

        {"ppEscDaruma", "negrito", Texto("<n>A</n>\n"), "1B 74 02 1B 45 41 1B 46 0A"},
        {"ppEscDaruma", "centro", Texto("<ce>A\n"), "1B 74 02 1B 6A 01 41 0A"},
        {"ppEscDaruma", "condensado", Texto("<c>A</c>\n"), "1B 74 02 0F 41 12 0A"},
        {"ppEscDaruma", "corte", Corte(false), "1B 6D"},
        {"ppEscDaruma", "gaveta", Gaveta(1), "1B 70"},
        {"ppEscDaruma", "qr code", Texto("<qrcode>ABC</qrcode>"), "1B 74 02 1B 81 05 00 04 00 41 42 43"},

        {"ppEscDiebold", "negrito", Texto("<n>A</n>\n"), "1B 40 1B 74 02 1B 45 01 41 1B 45 00 0A"},
        {"ppEscDiebold", "corte", Corte(false), "1D 56 00"},

        {"ppTexto", "tags sem comandos", Texto("<n><e>A</e></n>\n"), "41 0A"},
        {"ppTexto", "centro com brancos", Texto("<ce>AB\n"),
         "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
         " 20 20 20 20 20 20 20 41 42 0A"},
        {"ppTexto", "linha vazia sem brancos", Texto("<ce>\n"), "0A"},
        {"ppTexto", "qr code como texto", Texto("<qrcode>ABC</qrcode>"), "41 42 43 0A"},
        {"ppTexto", "corte sem comando", Corte(false), ""},
    });
}

// The error level and module settings reach the QR commands of each form.
TEST_F(TraducaoModelos, QrCodeSegueNivelELargura) {
    // Designated initialisers replace the whole qrCode setting, so any field not named takes its
    // default.
    impressora.Config().qrCode = {.larguraModulo = 4, .nivelErro = 2};
    Confere({
        {"ppEscPosEpson", "nível Q", Texto("<qrcode>A</qrcode>"),
         "1B 40 1B 74 02 1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 32"
         " 1D 28 6B 04 00 31 50 30 41 1D 28 6B 03 00 31 51 30"},
        {"ppEscBematech", "nível Q, módulo 4 (02 08 00 01)", Texto("<qrcode>A</qrcode>"),
         "1B 40 1B 74 02 1D 6B 51 02 08 00 01 01 00 41"},
        {"ppEscDaruma", "nível Q", Texto("<qrcode>A</qrcode>"), "1B 74 02 1B 81 03 00 04 51 41"},
    });
    // Elgin gets a separate setting, so its module width and level differ from the three cases
    // above.
    impressora.Config().qrCode = {.larguraModulo = 5, .nivelErro = 1};
    Confere({{"ppEscElgin", "nível M", Texto("<qrcode>A</qrcode>"),
              "1B 40 1B 74 02 1D 6F 00 05 00 02 1D 6B 0B 4D 41 2C 41 00"}});
}

TEST_F(TraducaoModelos, CodigosDeBarrasLogoEReinicio) {
    // A literal { is doubled, so A{B becomes a two-byte selector plus A, {{ and B: 6 bytes. Daruma
    // drops the check digit of a 13-digit EAN-13 and sends 12. Characters EAN-13 does not allow
    // make the content print as text, and </zera> mid-job resends the header and ends the bold.
    Confere({
        {"ppEscPosEpson", "EAN-13", Texto("<ean13>789123456789</ean13>"),
         "1B 40 1B 74 02 1D 48 00 1D 6B 43 0C 37 38 39 31 32 33 34 35 36 37 38 39"},
        {"ppEscPosEpson", "Code 128 com chave literal", Texto("<code128>A{B</code128>"),
         "1B 40 1B 74 02 1D 48 00 1D 6B 49 06 7B 42 41 7B 7B 42"},
        {"ppEscBematech", "Code 128 sem seletor", Texto("<code128>AB</code128>"),
         "1B 40 1B 74 02 1D 48 00 1D 6B 49 02 41 42"},
        {"ppEscDaruma", "EAN-13 sem dígito verificador", Texto("<ean13>7891234567895</ean13>"),
         "1B 74 02 1B 62 01 00 00 00 37 38 39 31 32 33 34 35 36 37 38 39 00"},
        {"ppEscPosEpson", "EAN-13 inválido sai como texto", Texto("<ean13>12AB</ean13>"),
         "1B 40 1B 74 02 31 32 41 42 0A"},
        {"ppEscPosEpson", "logo gravado", Texto("</logo>"),
         "1B 40 1B 74 02 1D 28 4C 06 00 30 45 20 20 01 01"},
        {"ppEscBematech", "logo gravado", Texto("</logo>"), "1B 40 1B 74 02 1C 70 01 00"},
        {"ppEscPosEpson", "zera no meio", Texto("<n>A\n</zera>B\n"),
         "1B 40 1B 74 02 1B 45 01 41 0A 1B 40 1B 74 02 42 0A"},
    });
    impressora.Config().codigoBarras = {.altura = 80, .largura = 3, .mostraCodigo = true};
    Confere({{"ppEscPosEpson", "altura, largura e texto", Texto("<ean8>1234567</ean8>"),
              "1B 40 1B 74 02 1D 68 50 1D 77 03 1D 48 02 1D 6B 44 07 31 32 33 34 35 36 37"}});
    // Bematech caps the width at 4 when 6 is asked, and with height 0 its bytes carry no height
    // setting like the Epson case above.
    impressora.Config().codigoBarras = {.altura = 0, .largura = 6, .mostraCodigo = false};
    Confere({{"ppEscBematech", "barras de no máximo 4", Texto("<ean8>1234567</ean8>"),
              "1B 40 1B 74 02 1D 77 04 1D 48 00 1D 6B 44 07 31 32 33 34 35 36 37"}});
    // Doubling makes 126 braces 252 bytes, plus the 2-byte selector gives 254; 127 braces reach
    // 256, which the check refuses.
    EXPECT_TRUE(CodigoBarrasValido(TipoCodigoBarras::Code128, QByteArray(126, '{')));
    EXPECT_FALSE(
        CodigoBarrasValido(TipoCodigoBarras::Code128, QByteArray(127, '{'))); // 256 bytes once doubled
}

// Feed before the cut, line spacing, and the cut setting off.
TEST_F(TraducaoModelos, AvancoEspacamentoECorteDesligado) {
    // Three lines between receipts means three line feeds before each cut; spacing 40 appears in
    // the header as 28 hex.
    impressora.Config().linhasEntreCupons = 3;
    impressora.Config().espacoEntreLinhas = 40;
    Confere({
        {"ppEscPosEpson", "avanço antes do corte", Corte(false), "0A 0A 0A 1D 56 00"},
        {"ppEscPosEpson", "tag de corte e pular linhas", Texto("A\n</pular_linhas>\n</corte_total>\n"),
         "1B 40 1B 74 02 1B 33 28 41 0A 0A 0A 0A 0A 0A 0A 1D 56 00"},
    });
    // With cortaPapel off, the cut keeps only its feed lines.
    impressora.Config().cortaPapel = false;
    Confere({{"ppEscPosEpson", "sem guilhotina só avança", Corte(false), "0A 0A 0A"}});
}

TEST_F(TraducaoModelos, GavetaInexistenteDaErroSemEnviarNada) {
    for (const char* modelo : {"ppTexto", "ppEscElgin", "ppEscDaruma"}) {
        SCOPED_TRACE(modelo);
        ASSERT_TRUE(impressora.DefineModelo(modelo));
        impressora.Ativar();
        // ppTexto lacks even drawer 1, while Elgin and Daruma open drawer 1 but not 2, so each
        // model is asked for the first drawer it lacks.
        const int gaveta = QString(modelo) == "ppTexto" ? 1 : 2;
        try {
            impressora.AbrirGaveta(gaveta);
            ADD_FAILURE() << "esperava erro";
        } catch (const ErroImpressora& erro) {
            EXPECT_TRUE(erro.Mensagem().contains(QString("gaveta %1").arg(gaveta))) << erro.what();
        }
        // The file is never removed in this loop, so an empty read also shows that earlier models
        // wrote nothing.
        EXPECT_TRUE(Saida().isEmpty());
    }
}

TEST(ModeloImpressora, NomeDesconhecidoMantemModeloAnterior) {
    ImpressoraPos impressora;
    // DefineModelo returns false for an unknown or empty name and keeps the model set before.
    EXPECT_TRUE(impressora.DefineModelo("ppEscBematech"));
    EXPECT_FALSE(impressora.DefineModelo("ppEscQualquer"));
    EXPECT_FALSE(impressora.DefineModelo(""));
    EXPECT_EQ(impressora.Modelo(), ModeloImpressora::ppEscBematech);
    EXPECT_TRUE(impressora.DefineModelo("ppEscElgin"));
    // The name ppEscElgin selects the enum value ppEscVox.
    EXPECT_EQ(impressora.Modelo(), ModeloImpressora::ppEscVox);
    // Positions outside the list, 14 and -1 here, are refused and the model stays; position 2 is
    // Bematech.
    EXPECT_FALSE(impressora.DefineModeloPorPosicao(14));
    EXPECT_FALSE(impressora.DefineModeloPorPosicao(-1));
    EXPECT_EQ(impressora.Modelo(), ModeloImpressora::ppEscVox);
    EXPECT_TRUE(impressora.DefineModeloPorPosicao(2));
    EXPECT_EQ(impressora.Modelo(), ModeloImpressora::ppEscBematech);
    EXPECT_EQ(PaginasCodigo::PorPosicao(3), PaginaCodigo::pc852);
    // PorPosicao gives pc852 for position 3 and no value for position 7.
    EXPECT_FALSE(PaginasCodigo::PorPosicao(7).has_value());
    EXPECT_TRUE(impressora.DefineModelo("ppEscSunmi"));
    // Sunmi maps to the Epson dialect.
    EXPECT_EQ(Modelos::DialetoDe(impressora.Modelo()), Dialeto::Epson);
}
