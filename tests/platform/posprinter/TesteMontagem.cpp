/*
 * Checks, through the text preview, how the printer lays tagged text out in columns: widths per
 * font and model, ruled lines, alignment, wrapping, tag handling and blocks placed on their own
 * lines.
 */
#include "Auxiliares.h"

namespace {

QStringList Linhas(ImpressoraPos& impressora, const QString& texto) {
    return impressora.PreVisualizaTexto(texto);
}

ImpressoraPos Epson(int colunas = 48) {
    ImpressoraPos impressora;
    impressora.DefineModelo("ppEscPosEpson");
    impressora.Config().colunasFonteNormal = colunas;
    return impressora;
}

} // namespace

TEST(Montagem, ColunasPorFonteEModelo) {
    ImpressoraPos impressora = Epson();
    EXPECT_EQ(impressora.ColunasFonteNormal(), 48);
    EXPECT_EQ(impressora.ColunasFonteExpandida(), 24);
    EXPECT_EQ(impressora.ColunasFonteCondensada(), 64);
    // Changing the model keeps the configured 48 normal columns; only the widths derived from it
    // change.
    impressora.DefineModelo("ppEscDaruma");
    EXPECT_EQ(impressora.ColunasFonteCondensada(), 57);
    impressora.DefineModelo("ppTexto");
    EXPECT_EQ(impressora.ColunasFonteExpandida(), 48);
    EXPECT_EQ(impressora.ColunasFonteCondensada(), 48);
}

// Single and double lines take the width of the font in force.
TEST(Montagem, LinhasSimplesEDuplasNaLarguraDaFonte) {
    ImpressoraPos impressora = Epson();
    const QStringList linhas = Linhas(
        impressora, "</linha_simples>\n<e></linha_dupla></e>\n<c></linha_simples></c>\nA</linha_dupla>\n");
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], QString(48, '-'));
    EXPECT_EQ(linhas[1], QString(24, '='));
    EXPECT_EQ(linhas[2], QString(64, '-'));
    EXPECT_EQ(linhas[3], "A");
    EXPECT_EQ(linhas[4], QString(48, '='));
}

// Alignment holds until changed and acts from the next line when it changes mid-line;
// expanded characters count twice in the centring.
TEST(Montagem, AlinhamentoValeDoInicioDaLinha) {
    ImpressoraPos impressora = Epson(20);
    // At 20 columns, ABCD centred gets (20-4)/2 = 8 spaces. EF stays centred because </ae> only
    // applies from the next line, giving 9. IJ right-aligned gets 18, and expanded KL counts as 4
    // columns, so it gets 8 again.
    const QStringList linhas = Linhas(impressora, "<ce>ABCD\nEF</ae>\nGH\n</ad>IJ\n<ce><e>KL</e>\n");
    EXPECT_EQ(linhas,
              QStringList({"        ABCD", "         EF", "GH", "                  IJ", "        KL"}));
}

TEST(Montagem, QuebraLinhaNoEspacoEmBranco) {
    ImpressoraPos impressora = Epson(10);
    // At 10 columns, UM DOIS TRES needs 12, so the break falls at the last space. A word with no
    // space is cut at 10, and expanded text has 5 columns. A line that fills all 10, even with
    // trailing blanks, adds no empty line.
    EXPECT_EQ(Linhas(impressora, "UM DOIS TRES QUATRO\n"), QStringList({"UM DOIS", "TRES", "QUATRO"}));
    EXPECT_EQ(Linhas(impressora, "ABCDEFGHIJKLM\n"), QStringList({"ABCDEFGHIJ", "KLM"}));
    EXPECT_EQ(Linhas(impressora, "<e>ABC DEF</e>\n"), QStringList({"ABC", "DEF"}));
    EXPECT_EQ(Linhas(impressora, "0123456789\nX\n"), QStringList({"0123456789", "X"}));
    EXPECT_EQ(Linhas(impressora, "0123456789   \nX\n"), QStringList({"0123456789", "X"}));
}

// The kitchen ticket lines as a plain-text printer gets them: no tag left, nothing lost.
TEST(Montagem, TextoPuroSemTags) {
    ImpressoraPos impressora;
    impressora.DefineModelo("ppTexto");
    impressora.Config().colunasFonteNormal = 20;
    const QStringList linhas = Linhas(impressora, "</fn></ce><n>BAR</N>\n</fn><ce><e><n>MESA: 7</e></n>\n"
                                                  "<e></ae>2     PIZZA</e>\n<c>obs</c><>x</>\n");
    // BAR gets (20-3)/2 = 8 spaces; in ppTexto expanded text counts one column per character, so
    // MESA: 7 gets (20-7)/2 = 6.
    EXPECT_EQ(linhas, QStringList({"        BAR", "      MESA: 7", "2     PIZZA", "obsx"}));
}

TEST(Montagem, TagsDesconhecidasIgnoradasOuSemTraducao) {
    ImpressoraPos impressora = Epson();
    EXPECT_EQ(Linhas(impressora, "a <b> c < d\n"), QStringList({"a <b> c < d"}));
    EXPECT_EQ(Linhas(impressora, "<N>A</n>\n"), QStringList({"A"}));
    impressora.Config().ignorarTags = true;
    // With ignorarTags every tag is removed, blocks included, leaving only their contents.
    EXPECT_EQ(Linhas(impressora, "<ce><n>A</n></corte_total><qrcode>Q</qrcode>\n"), QStringList({"AQ"}));
    EXPECT_EQ(impressora.Traduz("<n>A</n>\n"), Hex("1B 40 1B 74 02 41 0A"));
    impressora.Config().ignorarTags = false;
    impressora.Config().traduzirTags = false;
    EXPECT_EQ(Linhas(impressora, "<n>A</n>\n"), QStringList({"<n>A</n>"}));
}

// A block stands on its own line: the break after it is not an empty line, others are kept.
TEST(Montagem, BlocosEmLinhaPropria) {
    ImpressoraPos impressora = Epson();
    impressora.Config().linhasEntreCupons = 1;
    // The second empty line before the cut is the one-line feed set by linhasEntreCupons; the
    // break right after each block adds none.
    EXPECT_EQ(Linhas(impressora, "A<qrcode>http://x</qrcode>\nB\n\n</corte_parcial>\n</logo>"),
              QStringList({"A", "[QR Code: http://x]", "B", "", "", "[Corte parcial]", "[Logo]"}));
    // A is centred across 48 columns with 23 spaces; the blank line after the logo's own break
    // survives.
    EXPECT_EQ(Linhas(impressora, "<ce></logo>\n\nA\n"),
              QStringList({"[Logo]", "", "                       A"}));
    EXPECT_EQ(Linhas(impressora, "<ean13>789123456789</ean13><code128>X</code128>"),
              QStringList({"[EAN-13: 789123456789]", "[Code 128: X]"}));
}
