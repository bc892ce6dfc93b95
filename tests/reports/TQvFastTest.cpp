/*
 * Tests TQvFast on an in-memory grid. The Movimentos fixture puts three sessions in a
 * QStandardItemModel and describes nine typed columns in a GradeDados. Each test calls TQvFast's
 * setup methods (engine, template file, grid, columns, groups, totals, variables, images) and then
 * GerarRelatorio. It then inspects the bands and elements of the built layout, or the non-empty
 * texts of the prepared pages. Input checks, column placement and wrapping, masks, group totals,
 * template lookup and the column chooser are covered.
 */
#include "reports/TQvFast.h"
#include "AmbienteTeste.h"
#include "ChamadaMovimentos.h"
#include "reports/GradeDados.h"
#include "reports/TFrmColunas.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>

using Relatorio::Alinhamento;
using Relatorio::Banda;
using Relatorio::Elemento;

namespace {

struct Movimento {
    QString operador;
    double suprimento, sangria, venda, dif;
};

// A closed-sessions grid kept in memory, sorted by operator.
class Movimentos : public TesteComBanco {
protected:
    // Two rows for ana then one for bruno, so the group totals can be checked: ana's sales 1234.5
    // + 300.25 = 1534.75 and withdrawals 50 + 20 = 70.
    Movimentos() {
        const QList<Movimento> linhas{
            {"ana", 100, 50, 1234.5, 0}, {"ana", 0, 20, 300.25, -1.5}, {"bruno", 50, 0, 99.9, 2}};
        for (const auto& m : linhas)
            modelo.appendRow({Item(QDate(2026, 3, 4)), Item("08:00:00"), Item(m.operador),
                              Item(QDate(2026, 3, 4)), Item("18:00:00"), Item(m.suprimento), Item(m.sangria),
                              Item(m.venda), Item(m.dif)});
        // The grid points at the member model; modelo is declared before grade and qv, so it is
        // destroyed after them.
        grade.modelo = &modelo;
        grade.AdicionaColuna("DATA", "Data", TipoCampo::Data);
        grade.AdicionaColuna("HORAABERT", "Hora Abertura");
        grade.AdicionaColuna("OPERADOR", "Operador");
        grade.AdicionaColuna("DATAFEC", "Data Fechamento", TipoCampo::Data);
        grade.AdicionaColuna("HORAFECH", "Hora Fechamento");
        grade.AdicionaColuna("SUPRIMENTO", "Suprimento", TipoCampo::Currency);
        grade.AdicionaColuna("SANGRIA", "Sangria", TipoCampo::Float);
        grade.AdicionaColuna("VENDA", "Venda", TipoCampo::Decimal);
        grade.AdicionaColuna("DIF", "Diferença", TipoCampo::Float);
    }

    // The value is set under EditRole so dates and doubles keep their types; the model takes
    // ownership of the item on appendRow.
    static QStandardItem* Item(const QVariant& valor) {
        auto* item = new QStandardItem;
        item->setData(valor, Qt::EditRole);
        return item;
    }

    // Throws rather than using ASSERT_*, since gtest's fatal assertions cannot be used in a
    // function returning a reference.
    Banda& BandaConstruida(const QString& nome) {
        Banda* banda = qv.MotorRelatorio()->layout().BuscaBanda(nome);
        if (!banda)
            throw std::runtime_error(("banda ausente: " + nome).toStdString());
        return *banda;
    }

    QStringList NomesBandas() {
        QStringList nomes;
        for (const auto& b : qv.MotorRelatorio()->layout().bandas)
            nomes << b.nome;
        return nomes;
    }

    // Texts of the prepared report's elements, in page order.
    QStringList TextosImpressos() {
        // Prepara runs again on each call, and elements with empty text are skipped.
        QStringList textos;
        for (const auto& pagina : qv.MotorRelatorio()->Prepara().paginas)
            for (const auto& e : pagina.itens)
                if (!e.texto.isEmpty())
                    textos << e.texto;
        return textos;
    }

    QStandardItemModel modelo;
    GradeDados grade;
    TQvFast qv;
};

// ---------------------------------------------------------------- input check

struct CasoEntrada {
    const char* nome;
    bool motor;
    // A null QString skips the call, while an empty one passes "" and must still be reported as
    // not given.
    QString arquivo; // null: AddArquivoFR3 not called
    // SemGrade skips SetGrid, GradeSemModelo passes a GradeDados with no model, and ComGrade
    // passes the fixture's grid.
    enum { SemGrade, GradeSemModelo, ComGrade } grade;
    QString erros; // empty: the report is built
};

class Entradas : public Movimentos, public ::testing::WithParamInterface<CasoEntrada> {};

TEST_P(Entradas, ColetaOsErrosNaOrdemEMostraTodosJuntos) {
    const CasoEntrada& caso = GetParam();
    GradeDados semModelo;
    if (caso.motor)
        qv.IniciaRelatorio();
    if (!caso.arquivo.isNull())
        qv.AddArquivoFR3(caso.arquivo);
    if (caso.grade != CasoEntrada::SemGrade)
        qv.SetGrid(caso.grade == CasoEntrada::ComGrade ? &grade : &semModelo);
    // Always called, so the cases differ only in the inputs they leave out.
    qv.AddColunas("OPERADOR", 100, 0, 1, "OPERADOR");

    const bool construiu = qv.GerarRelatorio();

    if (caso.erros.isEmpty()) {
        EXPECT_TRUE(construiu);
        EXPECT_TRUE(ambiente.interacao.janelas.empty());
        EXPECT_TRUE(qv.MotorRelatorio()->layout().BuscaBanda("MasterData1"));
        return;
    }
    EXPECT_FALSE(construiu);
    ASSERT_EQ(ambiente.interacao.janelas.size(), 1u);
    // The errors are joined with "\r" after a fixed prefix, in the order grid, engine, file, and
    // all are shown in one window.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Encontrado os seguintes erros: \r" + caso.erros);
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do sistema");
    // After a failed build any existing engine must hold no bands.
    if (qv.MotorRelatorio()) {
        EXPECT_TRUE(qv.MotorRelatorio()->layout().bandas.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TQvFast, Entradas,
    ::testing::Values(
        CasoEntrada{
            "Nada",
            false,
            {},
            CasoEntrada::SemGrade,
            "- Grid não informada.\r- Componente FastReport não informado.\r- Arquivo .fr3 não informado."},
        CasoEntrada{"SemMotor", false, "base.fr3", CasoEntrada::ComGrade,
                    "- Componente FastReport não informado."},
        CasoEntrada{"ArquivoVazio", true, "", CasoEntrada::ComGrade, "- Arquivo .fr3 não informado."},
        CasoEntrada{"ArquivoInexistente", true, "C:\\BRUNVALE\\movimentos.fr3", CasoEntrada::SemGrade,
                    "- Grid não informada.\r- Arquivo C:\\BRUNVALE\\movimentos.fr3 não encontrado."},
        CasoEntrada{"GradeSemDados", true, "base.fr3", CasoEntrada::GradeSemModelo, "- Grid não informada."},
        CasoEntrada{"Completo", true, "base.fr3", CasoEntrada::ComGrade, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Movimentos, LimpaDadosLiberaOMotorEAGrade) {
    // LimpaDados drops the engine and the grid but keeps the file name, so the rebuild reports
    // only those two.
    ChamadaMovimentos(qv, "base.fr3", grade);
    ASSERT_TRUE(qv.GerarRelatorio());
    qv.LimpaDados();
    EXPECT_EQ(qv.MotorRelatorio(), nullptr);
    EXPECT_FALSE(qv.GerarRelatorio());
    EXPECT_EQ(
        ambiente.interacao.UltimaMensagem(),
        "Encontrado os seguintes erros: \r- Grid não informada.\r- Componente FastReport não informado.");
}

// ---------------------------------------------------------------- layout rules

TEST_F(Movimentos, NoveColunasDe700CabemNumaLinha) {
    // The nine columns step left by 75, 75, 100, 75, 75, 80, 70 and 80, so the last one, 70 wide,
    // ends at 700. Each title sits at the header's bottom, top 110 - 19 = 91, with its column's x
    // and width. Titles start at index 6, after the template's six own elements.
    ChamadaMovimentos(qv, "base.fr3", grade);
    ASSERT_TRUE(qv.GerarRelatorio());

    const Banda& dados = BandaConstruida("MasterData1");
    const Banda& cabecalho = BandaConstruida("PageHeader1");
    EXPECT_DOUBLE_EQ(qv.AlturaBanda(), 13.9);
    EXPECT_DOUBLE_EQ(dados.altura, 13.9);
    EXPECT_DOUBLE_EQ(cabecalho.altura, 110); // as the template has it
    ASSERT_EQ(dados.elementos.size(), 9);
    const double xs[] = {0, 75, 150, 250, 325, 400, 480, 550, 630};
    for (int i = 0; i < 9; ++i) {
        const Elemento& valor = dados.elementos[i];
        SCOPED_TRACE(valor.nome.toStdString());
        // Cells are 19.9 tall in a 13.9 band; the Estica setting stretches them to the band's
        // tallest element.
        EXPECT_EQ(valor.geometria, QRectF(xs[i], 0, valor.geometria.width(), 19.9));
        const Elemento* titulo = cabecalho.elementos.size() > 6 + i ? &cabecalho.elementos[6 + i] : nullptr;
        ASSERT_TRUE(titulo);
        EXPECT_EQ(titulo->geometria, QRectF(xs[i], 110 - 19, valor.geometria.width(), 19.9));
        EXPECT_EQ(titulo->alinhamento, Alinhamento::Centro);
        EXPECT_TRUE(titulo->fonte.negrito);
        EXPECT_EQ(titulo->bordas, Relatorio::BordaTotal);
        EXPECT_EQ(titulo->corFundo, QColor(Qt::white));
        EXPECT_EQ(valor.fonte.familia, "Tahoma");
        EXPECT_EQ(valor.fonte.tamanho, 8);
        EXPECT_EQ(valor.estica, Relatorio::Estica::MaiorDaBanda);
        EXPECT_EQ(valor.alinhamentoVertical, Relatorio::AlinhamentoVertical::Meio);
        EXPECT_EQ(valor.bordas, Relatorio::BordaEsquerda | Relatorio::BordaDireita);
    }
    EXPECT_EQ(cabecalho.elementos[6 + 2].texto, "OPERADOR");
    EXPECT_EQ(dados.elementos[2].texto, "[<frxDBQv.\"OPERADOR\">]");
}

TEST_F(Movimentos, DecimaColunaQuePassaDoLimiteComecaNovaLinha) {
    // The tenth column starts at 700. A width of 346 ends at 1046 and stays on the line; 347 ends
    // at 1047 and wraps to x 0, y 19.9. A wrap grows the data band and the header by one 19.9 row,
    // and the wrapped title's top becomes 110 + 19.9 - 19.
    for (const double largura : {346.0, 347.0}) { // ending at 1046 and at 1047
        SCOPED_TRACE(largura);
        const bool quebra = largura == 347;
        ChamadaMovimentos(qv, "base.fr3", grade);
        qv.AddColunas("OPERADOR", largura, 0, 1, "DECIMA");
        ASSERT_TRUE(qv.GerarRelatorio());

        const Banda& dados = BandaConstruida("MasterData1");
        const Banda& cabecalho = BandaConstruida("PageHeader1");
        const double acrescimo = quebra ? 19.9 : 0;
        EXPECT_NEAR(qv.AlturaBanda(), 13.9 + acrescimo, 1e-9);
        EXPECT_NEAR(dados.altura, 13.9 + acrescimo, 1e-9);
        EXPECT_NEAR(cabecalho.altura, 110 + acrescimo, 1e-9);
        ASSERT_EQ(dados.elementos.size(), 10);
        EXPECT_EQ(dados.elementos[8].geometria.topLeft(), QPointF(630, 0));
        EXPECT_EQ(dados.elementos[9].geometria.topLeft(), quebra ? QPointF(0, 19.9) : QPointF(700, 0));
        const Elemento& primeiro = cabecalho.elementos[6];
        const Elemento& decimo = cabecalho.elementos.last();
        EXPECT_EQ(decimo.texto, "DECIMA");
        EXPECT_DOUBLE_EQ(primeiro.geometria.top(), 110 - 19);
        EXPECT_EQ(decimo.geometria.topLeft(), quebra ? QPointF(0, 110 + 19.9 - 19) : QPointF(700, 110 - 19));
        // The summary's height depends only on the four totals, 10 each, whatever the wrap.
        EXPECT_DOUBLE_EQ(BandaConstruida("ReportSummary1").altura, 13.9 + 4 * 10); // four totals, no wrap
    }
}

TEST_F(Movimentos, CamposFracionariosTemMascaraEDireitaOsOutrosOAlinhamentoPedido) {
    qv.IniciaRelatorio();
    qv.AddArquivoFR3("base.fr3");
    qv.SetGrid(&grade);
    // VENDA is Decimal, so it gets the "%2.2n" mask and right alignment even though Esquerda was
    // asked. The fourth argument sets the title's alignment.
    qv.AddColunas("VENDA", 80, TQvFast::Esquerda, TQvFast::Direita, "VENDA");
    // The lower-case name still binds, and the element uses the grid's spelling OPERADOR.
    qv.AddColunas("operador", 100, TQvFast::Centro, TQvFast::Esquerda, "OPERADOR");
    // No such field leaves the cell unbound with empty text but keeps the requested alignment; a
    // title alignment of 7 ends up Esquerda.
    qv.AddColunas("NAOEXISTE", 60, TQvFast::Direita, 7, "SEM CAMPO");
    ASSERT_TRUE(qv.GerarRelatorio());

    const Banda& dados = BandaConstruida("MasterData1");
    EXPECT_EQ(dados.elementos[0].mascara, "%2.2n");
    EXPECT_EQ(dados.elementos[0].alinhamento, Alinhamento::Direita);
    EXPECT_EQ(dados.elementos[1].mascara, "");
    EXPECT_EQ(dados.elementos[1].alinhamento, Alinhamento::Centro);
    EXPECT_EQ(dados.elementos[1].texto, "[<frxDBQv.\"OPERADOR\">]"); // the grid's spelling of the field
    EXPECT_EQ(dados.elementos[2].texto, "");                         // unbound
    EXPECT_EQ(dados.elementos[2].alinhamento, Alinhamento::Direita);
    // Built without ChamadaMovimentos, data cells get no border.
    EXPECT_EQ(dados.elementos[0].bordas, Relatorio::SemBorda);
    Banda& cabecalho = BandaConstruida("PageHeader1");
    EXPECT_EQ(cabecalho.BuscaElemento("TituloVENDA")->alinhamento, Alinhamento::Direita);
    EXPECT_EQ(cabecalho.BuscaElemento("TituloNAOEXISTE")->alinhamento, Alinhamento::Esquerda);

    const QStringList textos = TextosImpressos();
    // The mask prints 1234.5 as 1.234,50.
    EXPECT_TRUE(textos.contains("1.234,50")) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.contains("bruno"));
}

TEST_F(Movimentos, HeaderPreenchidoDispensaOsTitulos) {
    ChamadaMovimentos(qv, "base.fr3", grade);
    qv.SetHeader("Cabeçalho próprio");
    ASSERT_TRUE(qv.GerarRelatorio());
    // A non-empty header suppresses the column titles, leaving the six elements of the template.
    EXPECT_EQ(BandaConstruida("PageHeader1").elementos.size(), 6); // only the template's own
}

// ---------------------------------------------------------------- groups and totals

TEST_F(Movimentos, GruposComSubtotaisETotalGeral) {
    ChamadaMovimentos(qv, "base.fr3", grade);
    // The group's condition binds frxQv, while data cells bind frxDBQv. Its caption fills the
    // 703-wide band at 12.9 tall, and the colour set here also reaches the column titles.
    qv.AddGrupo("Operador:", "OPERADOR");
    // Names are trimmed and matched regardless of case. Totals are laid out by column position, so
    // SANGRIA at x 480 comes before VENDA at 550. Each total is followed by a line.
    qv.SetTotalizadores(" venda ,SANGRIA");
    qv.SetBackGroundColor(QColor("#e0e0e0"));
    ASSERT_TRUE(qv.GerarRelatorio());

    EXPECT_EQ(NomesBandas(), QStringList({"PageHeader1", "PageFooter1", "GroupHeader1", "MasterData1",
                                          "GroupFooter1", "ReportSummary1"}));
    const Banda& cabecalho = BandaConstruida("GroupHeader1");
    EXPECT_EQ(cabecalho.condicao, "frxQv.\"OPERADOR\"");
    EXPECT_TRUE(cabecalho.reimprimeNaNovaPagina);
    EXPECT_DOUBLE_EQ(cabecalho.altura, 13.9);
    ASSERT_EQ(cabecalho.elementos.size(), 1);
    const Elemento& legenda = cabecalho.elementos[0];
    EXPECT_EQ(legenda.texto, "Operador: [frxQv.\"OPERADOR\"]");
    EXPECT_EQ(legenda.geometria, QRectF(0, 0, 703, 12.9));
    EXPECT_TRUE(legenda.fonte.negrito);
    EXPECT_EQ(legenda.bordas, Relatorio::BordaTotal);
    EXPECT_EQ(legenda.corFundo, QColor("#e0e0e0"));
    EXPECT_EQ(BandaConstruida("PageHeader1").BuscaElemento("TituloDATA")->corFundo, QColor("#e0e0e0"));

    for (const QString nome : {"GroupFooter1", "ReportSummary1"}) {
        SCOPED_TRACE(nome.toStdString());
        const Banda& banda = BandaConstruida(nome);
        // Each of the two totals adds 10 to the base 13.9 height, in both the group footer and the
        // summary.
        EXPECT_DOUBLE_EQ(banda.altura, 13.9 + 2 * 10);
        ASSERT_EQ(banda.elementos.size(), 4);
        const Elemento& sangria = banda.elementos[0];
        EXPECT_EQ(sangria.texto, "[SUM(<frxDBQv.\"SANGRIA\">, MasterData1)]");
        EXPECT_EQ(sangria.geometria, QRectF(480, 0, 70, 19.9));
        EXPECT_TRUE(sangria.fonte.negrito);
        EXPECT_EQ(sangria.mascara, "%2.2n");
        EXPECT_EQ(banda.elementos[1].tipo, Elemento::Tipo::Linha);
        EXPECT_EQ(banda.elementos[1].geometria, QRectF(0, 0, 703, 0));
        EXPECT_EQ(banda.elementos[2].texto, "[SUM(<frxDBQv.\"VENDA\">, MasterData1)]");
    }

    const QStringList textos = TextosImpressos();
    // Texts are split at the group captions to check each group's own totals.
    const int ana = int(textos.indexOf("Operador: ana"));
    const int bruno = int(textos.indexOf("Operador: bruno"));
    ASSERT_GE(ana, 0);
    ASSERT_GT(bruno, ana);
    const QStringList grupoAna = textos.mid(ana, bruno - ana);
    EXPECT_TRUE(grupoAna.contains("1.534,75")) << grupoAna.join(" | ").toStdString();
    EXPECT_TRUE(grupoAna.contains("70,00"));
    const QStringList grupoBruno = textos.mid(bruno);
    EXPECT_EQ(grupoBruno.count("99,90"), 2); // the row and its group's total
    EXPECT_FALSE(grupoBruno.contains("1.534,75"));
    // The grand total 1534.75 + 99.90 = 1634.65 prints after bruno's group.
    EXPECT_TRUE(grupoBruno.contains("1.634,65")) << grupoBruno.join(" | ").toStdString(); // grand total
}

TEST_F(Movimentos, SemTotalizadoresOSumarioNaoTemSomas) {
    ChamadaMovimentos(qv, "base.fr3", grade);
    // An empty total list leaves the summary with no elements, at the base height 13.9.
    qv.SetTotalizadores({});
    ASSERT_TRUE(qv.GerarRelatorio());
    const Banda& sumario = BandaConstruida("ReportSummary1");
    EXPECT_TRUE(sumario.elementos.isEmpty());
    EXPECT_DOUBLE_EQ(sumario.altura, 13.9);

    // Setting the file again drops the summary band and the columns added by ChamadaMovimentos, so
    // only the template's bands and an empty MasterData1 remain.
    qv.AddArquivoFR3("base.fr3"); // grand total off again
    qv.SetGrid(&grade);
    ASSERT_TRUE(qv.GerarRelatorio());
    EXPECT_EQ(NomesBandas(), QStringList({"PageHeader1", "PageFooter1", "MasterData1"}));
    EXPECT_TRUE(BandaConstruida("MasterData1").elementos.isEmpty()); // the columns went too
}

// ---------------------------------------------------------------- template, variables and pictures

TEST_F(Movimentos, ModeloSemPageHeader1ConstroiSemTitulos) {
    // The template is read from the .json next to the given .fr3. This one has no PageHeader1, so
    // the build goes on without titles but still adds the data and summary bands.
    QFile arquivo(ambiente.Pasta() + "lista.json");
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(R"({"larguraPagina": 297, "alturaPagina": 210,
                      "bandas": [{"tipo": "Titulo", "nome": "ReportTitle1", "altura": 20}]})");
    arquivo.close();

    ChamadaMovimentos(qv, ambiente.Pasta() + "lista.fr3", grade);
    ASSERT_TRUE(qv.GerarRelatorio());
    EXPECT_EQ(NomesBandas(), QStringList({"ReportTitle1", "MasterData1", "ReportSummary1"}));
    EXPECT_TRUE(BandaConstruida("ReportTitle1").elementos.isEmpty());
    EXPECT_EQ(BandaConstruida("MasterData1").elementos.size(), 9);
    EXPECT_TRUE(TextosImpressos().contains("bruno"));
}

TEST_F(Movimentos, ModeloDaPastaDoArquivoAntesDoDoPrograma) {
    // A name with no .json beside it falls back to the bundled resource, and an unknown name gives
    // an empty path.
    EXPECT_EQ(TQvFast::CaminhoLayout("base.fr3"), ":/recursos/relatorios/base.json");
    EXPECT_EQ(TQvFast::CaminhoLayout(ambiente.Pasta() + "base.fr3"), ":/recursos/relatorios/base.json");
    EXPECT_EQ(TQvFast::CaminhoLayout("naoexiste.fr3"), "");

    QDir(ambiente.Pasta()).mkpath("Relatorios");
    QFile arquivo(ambiente.Pasta() + "Relatorios/base.json");
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(R"({"bandas": [{"tipo": "CabecalhoPagina", "nome": "PageHeader1", "altura": 40}]})");
    arquivo.close();
    // Once a .json exists under the working folder, it wins over the bundled one.
    EXPECT_EQ(TQvFast::CaminhoLayout("Relatorios/base.fr3"), ambiente.Pasta() + "Relatorios/base.json");

    ChamadaMovimentos(qv, "Relatorios/base.fr3", grade);
    ASSERT_TRUE(qv.GerarRelatorio());
    // The local header is 40 tall, so titles sit at 40 - 19 = 21.
    EXPECT_DOUBLE_EQ(BandaConstruida("PageHeader1").elementos.first().geometria.top(), 40 - 19);
}

TEST_F(Movimentos, ModeloInvalidoMostraOMotivoENaoConstroi) {
    QFile arquivo(ambiente.Pasta() + "quebrado.json");
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // An unknown band tipo must make the build fail with a message naming the bad value, leaving
    // the engine with no bands.
    arquivo.write(R"({"bandas": [{"tipo": "Lateral"}]})");
    arquivo.close();

    ChamadaMovimentos(qv, "quebrado.fr3", grade);
    EXPECT_FALSE(qv.GerarRelatorio());
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Layout de relatório: valor \"Lateral\" inválido para \"tipo\".");
    EXPECT_TRUE(qv.MotorRelatorio()->layout().bandas.isEmpty());
}

TEST_F(Movimentos, VariaveisEImagensQueFalhamSaoIgnoradas) {
    QImage logotipo(40, 20, QImage::Format_RGB32);
    logotipo.fill(Qt::red);
    ASSERT_TRUE(logotipo.save(ambiente.Pasta() + "logo.png"));

    ChamadaMovimentos(qv, "base.fr3", grade, "logo.png");
    // A variable with an empty name is ignored, and a second CNPJ replaces the first.
    qv.AddVariaveis("", "sem nome");
    qv.AddVariaveis("CNPJ", "98.765.432/0001-10"); // the last value wins
    // An image naming no element, or naming a file that cannot be loaded, is skipped, so Picture1
    // keeps the 40×20 logo.
    qv.AddImagens("NaoExiste", "logo.png");
    qv.AddImagens("Picture1", "naoexiste.png"); // the logo stays
    ASSERT_TRUE(qv.GerarRelatorio());

    const Elemento* figura = qv.MotorRelatorio()->layout().BuscaElemento("Picture1");
    ASSERT_TRUE(figura);
    EXPECT_EQ(figura->imagem.size(), QSize(40, 20));
    const QStringList textos = TextosImpressos();
    EXPECT_TRUE(textos.contains(QString("PADARIA BOM PÃO LTDA")));
    EXPECT_TRUE(textos.contains("CNPJ: 98.765.432/0001-10"));
    EXPECT_TRUE(textos.contains(QString("Usuário: ana")));
    EXPECT_TRUE(textos.contains(QString("Impresso em 05/03/2026 às 10:30:00"))); // the program's clock
}

// ---------------------------------------------------------------- column chooser

TEST_F(Movimentos, SelecionaColunasAplicaAsMarcasSoNoOk) {
    // Column 1 starts hidden. The handler records each title and mark, ticks column 1 through
    // Marca and unticks column 8 through the model, then leaves with Return or Escape according to
    // confirma.
    grade.colunas[1].visivel = false;
    qv.SetGrid(&grade);
    QStringList titulos;
    QList<bool> marcas;
    bool confirma = false;
    ambiente.interacao.telas["TFrmColunas"] = [&](QObject& objeto) {
        auto& tela = static_cast<TFrmColunas&>(objeto);
        titulos.clear();
        marcas.clear();
        for (int i = 0; i < tela.Colunas().rowCount(); ++i) {
            titulos << tela.Colunas().item(i)->text();
            marcas << tela.Marcada(i);
        }
        tela.Marca(1, true);
        tela.Colunas().item(8)->setCheckState(Qt::Unchecked); // as the list view ticks
        tela.TeclaPressionada(confirma ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        return tela.ModalResult();
    };

    // Escape returns false and leaves both columns as they were.
    EXPECT_FALSE(qv.SelecionaColunas());
    EXPECT_EQ(titulos.first(), "Data");
    EXPECT_EQ(titulos.last(), "Diferença");
    EXPECT_EQ(marcas, QList<bool>({true, false, true, true, true, true, true, true, true}));
    EXPECT_FALSE(grade.colunas[1].visivel);
    EXPECT_TRUE(grade.colunas[8].visivel);

    confirma = true;
    // Return applies both marks, and the dialog opened once per call.
    EXPECT_TRUE(qv.SelecionaColunas());
    EXPECT_TRUE(grade.colunas[1].visivel);
    EXPECT_FALSE(grade.colunas[8].visivel);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFrmColunas", "TFrmColunas"}));
}

} // namespace
