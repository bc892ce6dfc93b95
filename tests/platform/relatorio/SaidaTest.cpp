/*
 * Tests what a prepared Documento produces: PDF export with the layout's page size and text, a
 * clear error for a path that cannot be written, printing through the CUPS lp command, page images
 * at two zoom levels, and loading pictures into image elements. The printing tests put a shell
 * script named lp first in PATH through LpSubstituto. That script writes its arguments and a copy
 * of the printed file into the object's temporary folder, and Le reads them back. PATH is restored
 * when the object is destroyed, so a second LpSubstituto must be created only after the first has
 * gone.
 */
#include "Auxiliares.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace Relatorio;
using namespace Relatorio::Teste;

namespace {

// One title band in a layout named FrConfMesa; the default text is what the printing tests later
// look for in the PDF.
Documento Simples(const QString& texto = "CONFERÊNCIA DA MESA 12") {
    Layout l;
    l.nome = "FrConfMesa";
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 30, {Texto(texto, 0, 0, 600, 30)});
    return Motor(l).Prepara();
}

// Puts a stand-in "lp" first in PATH for the life of the object.
class LpSubstituto {
public:
    // m_path keeps PATH as it was. An empty script writes no lp and leaves PATH holding only the
    // empty folder, so lp cannot be found. Otherwise the folder goes before the old PATH, so this
    // lp is found first.
    explicit LpSubstituto(const QString& script) : m_path(qgetenv("PATH")) {
        if (!script.isEmpty()) {
            QFile lp(m_pasta.filePath("lp"));
            lp.open(QIODevice::WriteOnly);
            // The shebang is prepended so the file runs under sh once it is made executable below.
            lp.write(("#!/bin/sh\n" + script).toUtf8());
            lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", m_pasta.path().toLocal8Bit() + (script.isEmpty() ? "" : ":" + m_path));
    }
    // Puts back the PATH saved at construction; the folder and the script are removed with m_pasta
    // afterwards.
    ~LpSubstituto() { qputenv("PATH", m_path); }
    QString Arquivo(const QString& nome) const { return m_pasta.filePath(nome); }

private:
    QTemporaryDir m_pasta;
    QByteArray m_path;
};

// Reads the whole file; QFile gives empty data when the file could not be opened, so a missing
// file fails the comparisons instead of crashing.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// A 297 × 210 mm landscape page. 297 / 25.4 × 72 ≈ 841.9 and 210 / 25.4 × 72 ≈ 595.3 points, so
// the pattern accepts 841 or 842 by 595. The pdfinfo tool must be on PATH.
TEST(SaidaRelatorio, PdfTemOTamanhoDaPaginaDoLayout) {
    Layout l;
    l.larguraPagina = 297;
    l.alturaPagina = 210;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 30, {Texto("deitada", 0, 0, 600)});
    QTemporaryDir pasta;
    Motor(l).Prepara().ExportaPdf(pasta.filePath("a.pdf"));
    QProcess info;
    info.start("pdfinfo", {pasta.filePath("a.pdf")});
    ASSERT_TRUE(info.waitForFinished());
    const QString saida = info.readAllStandardOutput();
    EXPECT_TRUE(saida.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts")))
        << saida.toStdString();
    EXPECT_EQ(TextoDoPdf(pasta.filePath("a.pdf")).value(0).trimmed(), "deitada");
}

// The folder does not exist, so ExportaPdf must throw Erro naming the path; FAIL() is reached only
// if nothing was thrown.
TEST(SaidaRelatorio, PdfEmPastaInexistenteDaErroClaro) {
    try {
        Simples().ExportaPdf("/nao/existe/relatorio.pdf");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_TRUE(
            e.Mensagem().startsWith("Não foi possível gravar o arquivo \"/nao/existe/relatorio.pdf\""))
            << e.what();
    }
}

TEST(SaidaRelatorio, ImprimeNaFilaDoCupsPeloLp) {
    // The script saves each argument on its own line, copies the last argument (the file) to
    // impresso.pdf, and prints a request-id line as lp does.
    LpSubstituto lp(
        "d=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/argumentos\"\n"
        "for a; do f=$a; done\ncp \"$f\" \"$d/impresso.pdf\"\necho 'request id is Cozinha-7 (1 file(s))'\n");
    Simples().Imprime("Cozinha", 2);
    const QStringList argumentos = QString(Le(lp.Arquivo("argumentos"))).split('\n', Qt::SkipEmptyParts);
    // Eight arguments: -d and the printer, -n and the copy count, -t and the layout name, the --
    // separator, then the file.
    ASSERT_EQ(argumentos.size(), 8);
    EXPECT_EQ(argumentos.mid(0, 7), QStringList({"-d", "Cozinha", "-n", "2", "-t", "FrConfMesa", "--"}));
    EXPECT_TRUE(Le(lp.Arquivo("impresso.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(TextoDoPdf(lp.Arquivo("impresso.pdf")).value(0).contains("CONFERÊNCIA DA MESA 12"));
    // Imprime deletes its temporary PDF once lp returns, so the path lp received no longer exists.
    EXPECT_FALSE(QFile::exists(argumentos.last())); // the temporary file is gone
}

TEST(SaidaRelatorio, PaginaContinuaPedePapelDoSeuTamanho) {
    LpSubstituto lp("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumentos\"\n");
    Layout l;
    l.nome = "Cupom";
    l.larguraPagina = 80;
    // Height 0 with zero margins makes the page as tall as its content: a 100 mm band on an 80 mm
    // page gives media=Custom.80x100mm.
    l.alturaPagina = 0;
    l.margemTopo = l.margemBase = 0;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 100 * UnidadesPorMm, {Texto("CUPOM", 0, 0, 200)});
    Motor(l).Prepara().Imprime("Termica");
    const QStringList argumentos = QString(Le(lp.Arquivo("argumentos"))).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(argumentos.mid(0, 8),
              QStringList({"-d", "Termica", "-n", "1", "-t", "Cupom", "-o", "media=Custom.80x100mm"}));
}

// The first LpSubstituto lives in its own block so PATH is restored before semCups saves it. An lp
// that exits 1 must have its stderr appended to the error message.
TEST(SaidaRelatorio, FalhaDaImpressaoTrazOMotivo) {
    {
        LpSubstituto lp("echo 'lp: The printer or class does not exist.' >&2\nexit 1\n");
        try {
            Simples().Imprime("Balcao");
            FAIL();
        } catch (const Erro& e) {
            EXPECT_EQ(
                e.Mensagem(),
                "A impressora \"Balcao\" não aceitou o relatório: lp: The printer or class does not exist.");
        }
    }
    // With no lp anywhere on PATH the error is about CUPS being unavailable, even though the
    // printer name is empty.
    LpSubstituto semCups("");
    try {
        Simples().Imprime("");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.Mensagem(), "Não foi possível imprimir: o programa \"lp\" do CUPS não está disponível.");
    }
}

TEST(SaidaRelatorio, ImagensDaPaginaSeguemOZoom) {
    // A 10×10 red image encoded as PNG bytes is passed as variable LOGO, which the element's text
    // [LOGO] refers to.
    QImage vermelha(10, 10, QImage::Format_RGB32);
    vermelha.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    vermelha.save(&buffer, "PNG");

    Elemento logo;
    logo.tipo = Elemento::Tipo::Imagem;
    logo.nome = "Picture1";
    logo.texto = "[LOGO]";
    // 40×40 units at the page origin, since both margins are zero.
    logo.geometria = QRectF(0, 0, 40, 40);
    Layout l;
    l.margemEsquerda = l.margemTopo = 0;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 40, {logo});
    Motor motor(l);
    motor.SetVariavel("LOGO", png);
    const Documento doc = motor.Prepara();
    // At zoom 1 the page is about 210 mm worth of units wide, one pixel per unit, so the logo
    // covers 0..40 px. At zoom 2 it covers 0..80 px: (70,70) is red and (90,90) is white
    // background.
    const QImage normal = doc.Imagem(0, 1);
    const QImage dobro = doc.Imagem(0, 2);
    EXPECT_NEAR(normal.width(), 210 * UnidadesPorMm, 1);
    EXPECT_NEAR(dobro.width(), 2 * normal.width(), 1);
    EXPECT_EQ(normal.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(dobro.pixelColor(70, 70), QColor(Qt::red));
    EXPECT_EQ(dobro.pixelColor(90, 90), QColor(Qt::white));
}

// CarregaImagem returns false for an unreadable file, for an element that is text, and for a name
// not in the layout, leaving the image null. The lookup ignores case, so "picture1" finds
// Picture1.
TEST(SaidaRelatorio, CarregaImagemSoEmElementoDeImagemComArquivoLegivel) {
    QTemporaryDir pasta;
    QImage azul(4, 4, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    azul.save(pasta.filePath("logo.png"));
    Elemento figura;
    figura.tipo = Elemento::Tipo::Imagem;
    figura.nome = "Picture1";
    Layout l;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 40, {figura, Texto("x", 50, 0, 10)});
    // The name exists but belongs to a text element, which is the second false case.
    l.bandas[0].elementos[1].nome = "Memo1";
    Motor motor(l);
    EXPECT_FALSE(motor.CarregaImagem("Picture1", pasta.filePath("nao-existe.png")));
    EXPECT_FALSE(motor.CarregaImagem("Memo1", pasta.filePath("logo.png")));
    EXPECT_FALSE(motor.CarregaImagem("Picture2", pasta.filePath("logo.png")));
    EXPECT_TRUE(motor.layout().BuscaElemento("Picture1")->imagem.isNull());
    EXPECT_TRUE(motor.CarregaImagem("picture1", pasta.filePath("logo.png")));
    EXPECT_EQ(motor.layout().BuscaElemento("Picture1")->imagem.pixelColor(0, 0), QColor(Qt::blue));
}
