/*
 * End-to-end tests of Motor::Prepara. The fixture gives 60 rows in three operator groups and an A4
 * landscape layout with a page header, group header and footer, data, a summary and a page footer.
 * The tests read the PDF text through pdftotext and check page breaks that keep bands above the
 * page footer, the optional reprint of the group header, and nested groups closing from the
 * innermost out. Other tests cover text stretching across neighbours and across pages, continuous
 * pages as tall as their content, the order in which names are resolved, empty sources and error
 * messages.
 */
#include "Auxiliares.h"

#include <QDate>
#include <QTemporaryDir>

using namespace Relatorio;
using namespace Relatorio::Teste;

namespace {

// Closed cash sessions of three operators, 20 each; VENDA of row i is 10,25 × (i + 1).
FonteDadosLista Movimentos() {
    FonteDadosLista fonte;
    const QStringList operadores{"ANA", "BRUNO", "CARLA"};
    // i / 20 gives operator 0, 1 or 2 for each block of 20 consecutive rows, so each group is
    // contiguous in the source.
    for (int i = 0; i < 60; ++i)
        fonte.Adiciona({{"DATA", QDate(2026, 3, 5)},
                        {"OPERADOR", operadores.at(i / 20)},
                        {"VENDA", 10.25 * (i + 1)},
                        {"ID", i + 1}});
    return fonte;
}

// A4 landscape: page header with the title and column titles, one group per operator,
// the rows, group totals, the grand total and a page footer with the page number.
Layout LayoutMovimentos(bool reimprimeGrupo = true) {
    Layout l;
    l.nome = "base";
    l.larguraPagina = 297;
    l.alturaPagina = 210;
    // The title sits at y 0 and the column titles at y 30, inside a header 50 tall.
    Elemento titulo = Texto("[TITULO]", 0, 0, 700, 24);
    titulo.fonte.tamanho = 14;
    titulo.fonte.negrito = true;
    l.bandas << NovaBanda(
        Banda::Tipo::CabecalhoPagina, "PageHeader1", 50,
        {titulo, Texto("DATA", 0, 30, 100), Texto("ID", 100, 30, 60), Texto("VENDA", 160, 30, 100)});
    Banda grupo = NovaBanda(Banda::Tipo::CabecalhoGrupo, "GroupHeader1", 20,
                            {Texto("OPERADOR: [OPERADOR]", 0, 0, 300)});
    // The group condition uses the same frxQv."X" form as a field reference.
    grupo.condicao = "frxQv.\"OPERADOR\"";
    grupo.reimprimeNaNovaPagina = reimprimeGrupo;
    l.bandas << grupo;
    Elemento venda = Texto("[<frxDBQv.\"VENDA\">]", 160, 0, 100);
    venda.mascara = "#,##0.00";
    venda.alinhamento = Alinhamento::Direita;
    l.bandas << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20,
                          {Texto("[DATA]", 0, 0, 100), Texto("[ID]", 100, 0, 60), venda});
    // The same element goes into both the group footer and the summary. The expected totals show
    // it summing only the group's rows in the footer and all rows in the summary.
    Elemento soma = Texto("[SUM(<frxDBQv.\"VENDA\">, MasterData1)]", 160, 0, 100);
    soma.mascara = "%2.2n";
    soma.alinhamento = Alinhamento::Direita;
    l.bandas << NovaBanda(Banda::Tipo::RodapeGrupo, "GroupFooter1", 20,
                          {Texto("Total de [OPERADOR]", 0, 0, 160), soma});
    l.bandas << NovaBanda(Banda::Tipo::Sumario, "ReportSummary1", 20,
                          {Texto("TOTAL GERAL", 0, 0, 160), soma});
    l.bandas << NovaBanda(Banda::Tipo::RodapePagina, "PageFooter1", 20,
                          {Texto("Página [Pagina#] de [TotalPaginas#]", 500, 0, 200)});
    return l;
}

Motor MotorMovimentos(const FonteDados& fonte, bool reimprimeGrupo = true) {
    Motor motor(LayoutMovimentos(reimprimeGrupo));
    motor.SetFonteDados(&fonte);
    // TITULO is supplied as a variable, not as a field.
    motor.SetVariavel("TITULO", "RELATÓRIO DE MOVIMENTOS FECHADOS");
    return motor;
}

} // namespace

TEST(MotorRelatorio, PdfTrazTitulosLinhasTotaisDosGruposETotalGeral) {
    const auto fonte = Movimentos();
    const Documento doc = MotorMovimentos(fonte).Prepara();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("movimentos.pdf");
    doc.ExportaPdf(arquivo);

    const QStringList paginas = TextoDoPdf(arquivo);
    // The PDF must have as many pages as the Documento, and at least 2, so that page breaks are
    // exercised.
    ASSERT_EQ(paginas.size(), doc.QuantidadePaginas());
    ASSERT_GE(paginas.size(), 2);
    for (int i = 0; i < paginas.size(); ++i) {
        EXPECT_TRUE(paginas[i].contains("RELATÓRIO DE MOVIMENTOS FECHADOS")) << i;
        // The "de N" part needs the total page count, known only once preparation is done.
        EXPECT_TRUE(paginas[i].contains(QString("Página %1 de %2").arg(i + 1).arg(paginas.size()))) << i;
    }
    const QString tudo = paginas.join('\n');
    EXPECT_TRUE(tudo.contains("05/03/2026"));
    // The last row is 10,25 × 60 = 615,00.
    EXPECT_TRUE(tudo.contains("615,00")); // the last row
    // The group totals are 10,25 × (1+…+20) = 10,25 × 210 = 2.152,50, then 10,25 × 610 and 10,25 ×
    // 1010; the grand total is 10,25 × 1830 = 18.757,50. Between label and value, \s+ absorbs the
    // column spacing that -layout adds.
    EXPECT_TRUE(tudo.contains(QRegularExpression("Total de ANA\\s+2\\.152,50")));
    EXPECT_TRUE(tudo.contains(QRegularExpression("Total de BRUNO\\s+6\\.252,50")));
    EXPECT_TRUE(tudo.contains(QRegularExpression("Total de CARLA\\s+10\\.352,50")));
    EXPECT_TRUE(paginas.last().contains(QRegularExpression("TOTAL GERAL\\s+18\\.757,50")));
    for (int id = 1; id <= 60; ++id)
        EXPECT_TRUE(tudo.contains(QRegularExpression(QString("05/03/2026\\s+%1\\s").arg(id)))) << id;
}

TEST(MotorRelatorio, BandaQueNaoCabeVaiParaAProximaPaginaSemInvadirORodape) {
    const auto fonte = Movimentos();
    const Layout layout = LayoutMovimentos();
    const Documento doc = MotorMovimentos(fonte).Prepara();
    const double alturaPagina = layout.alturaPagina * UnidadesPorMm;
    // The top of the page footer: the page height minus the bottom margin minus the footer band's
    // height of 20.
    const double rodape = alturaPagina - layout.margemBase * UnidadesPorMm - 20;
    int linhas = 0;
    for (const auto& pagina : doc.paginas) {
        for (const auto& e : pagina.itens) {
            if (e.texto.startsWith("Página"))
                EXPECT_NEAR(e.geometria.top(), rodape, 0.01);
            else
                EXPECT_LE(e.geometria.bottom(), rodape + 0.01) << e.texto.toStdString();
            // Only data rows print the bare date, so a count of 60 means no row was lost or
            // repeated across page breaks.
            linhas += e.texto == "05/03/2026";
        }
    }
    EXPECT_EQ(linhas, 60);
}

TEST(MotorRelatorio, CabecalhoDeGrupoSeRepeteNaNovaPaginaQuandoMarcado) {
    const auto fonte = Movimentos();
    for (const bool reimprime : {true, false}) {
        const Documento doc = MotorMovimentos(fonte, reimprime).Prepara();
        ASSERT_GE(doc.QuantidadePaginas(), 2);
        const QStringList textos = TextosDaPagina(doc, 1);
        // The page header gives four texts (title, then DATA, ID and VENDA sorted by x), so index
        // 4 is the first band after the header.
        const bool comecaComGrupo = textos.value(4).startsWith("OPERADOR: ");
        EXPECT_EQ(comecaComGrupo, reimprime) << textos.join(" | ").toStdString();
    }
}

TEST(MotorRelatorio, GruposAninhadosFechamDoMaisInternoParaOMaisExterno) {
    // Caixa B appears in both stores, so the inner group must still restart when the outer group
    // changes.
    FonteDadosLista fonte({{{"LOJA", "1"}, {"CAIXA", "A"}, {"V", 1.0}},
                           {{"LOJA", "1"}, {"CAIXA", "A"}, {"V", 2.0}},
                           {{"LOJA", "1"}, {"CAIXA", "B"}, {"V", 4.0}},
                           {{"LOJA", "2"}, {"CAIXA", "B"}, {"V", 8.0}}});
    Layout l;
    // A page height of 0 makes one continuous page, as PaginaContinuaTemAAlturaDoConteudo checks.
    l.alturaPagina = 0;
    Banda loja =
        NovaBanda(Banda::Tipo::CabecalhoGrupo, "GroupHeader1", 20, {Texto("Loja [LOJA]", 0, 0, 200)});
    // A condition may be a bare name or bracketed, and SUM accepts both V and [V].
    loja.condicao = "LOJA";
    Banda caixa =
        NovaBanda(Banda::Tipo::CabecalhoGrupo, "GroupHeader2", 20, {Texto("Caixa [CAIXA]", 0, 0, 200)});
    caixa.condicao = "[CAIXA]";
    // GroupFooter1 pairs with the outer header and GroupFooter2 with the inner one, yet the inner
    // footer prints first. The sums are A 1+2 = 3, B 4, store 1 7, store 2 8, total 15.
    l.bandas << loja << caixa << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20, {Texto("[V]", 0, 0, 200)})
             << NovaBanda(Banda::Tipo::RodapeGrupo, "GroupFooter1", 20,
                          {Texto("fim loja [SUM([V])]", 0, 0, 200)})
             << NovaBanda(Banda::Tipo::RodapeGrupo, "GroupFooter2", 20,
                          {Texto("fim caixa [SUM(V)]", 0, 0, 200)})
             << NovaBanda(Banda::Tipo::Sumario, "Sumario", 20, {Texto("total [SUM(V)]", 0, 0, 200)});
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    const Documento doc = motor.Prepara();
    ASSERT_EQ(doc.QuantidadePaginas(), 1);
    EXPECT_EQ(TextosDaPagina(doc, 0),
              QStringList({"Loja 1", "Caixa A", "1", "2", "fim caixa 3", "Caixa B", "4", "fim caixa 4",
                           "fim loja 7", "Loja 2", "Caixa B", "8", "fim caixa 8", "fim loja 8", "total 15"}));
}

TEST(MotorRelatorio, TextoQuebradoEsticaABandaEOsVizinhosAteOMaior) {
    const QString longo =
        "Venda registrada com observação longa que não cabe numa só linha da coluna estreita";
    FonteDadosLista fonte({{{"OBS", longo}, {"N", 1}}, {{"OBS", "curta"}, {"N", 2}}});
    Elemento obs = Texto("[OBS]", 0, 0, 120);
    obs.quebraLinha = true;
    // Both elements stretch to the tallest element of the band, so the number column takes on the
    // height of the wrapped text.
    obs.estica = Estica::MaiorDaBanda;
    Elemento numero = Texto("[N]", 120, 0, 40);
    numero.estica = Estica::MaiorDaBanda;
    numero.bordas = BordaEsquerda | BordaDireita;
    Layout l;
    l.margemTopo = 0;
    l.bandas << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20, {obs, numero});
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    const auto itens = motor.Prepara().paginas.at(0).itens;
    // Two rows of two elements each, in the order the engine emitted them.
    ASSERT_EQ(itens.size(), 4);
    EXPECT_EQ(itens[0].texto, longo); // nothing of the text is lost
    EXPECT_GT(itens[0].geometria.height(), 40);
    EXPECT_DOUBLE_EQ(itens[1].geometria.height(), itens[0].geometria.height());
    EXPECT_NEAR(itens[2].geometria.top(), itens[0].geometria.bottom(), 0.01); // the next row starts below
    // The short second row keeps the band's height of 20.
    EXPECT_DOUBLE_EQ(itens[2].geometria.height(), 20);
}

TEST(MotorRelatorio, TextoMaiorQueAPaginaContinuaNasSeguintesSemPerderNada) {
    QStringList palavras;
    for (int i = 1; i <= 1500; ++i)
        palavras << QString("palavra%1").arg(i, 4, 10, QChar('0'));
    const QString longo = palavras.join(' ');
    FonteDadosLista fonte({{{"OBS", longo}, {"N", 1}}, {{"OBS", "depois"}, {"N", 2}}});
    Elemento obs = Texto("[OBS]", 0, 0, 300);
    obs.quebraLinha = true;
    // Estica::Texto lets this element grow past a whole page, which forces the row to continue on
    // following pages.
    obs.estica = Estica::Texto;
    Elemento numero = Texto("[N]", 300, 0, 40);
    numero.estica = Estica::MaiorDaBanda;
    numero.bordas = BordaTotal;
    Layout l;
    l.bandas << NovaBanda(Banda::Tipo::CabecalhoPagina, "PageHeader1", 20, {Texto("CABEÇALHO", 0, 0, 300)})
             << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20, {obs, numero});
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    const Documento doc = motor.Prepara();
    ASSERT_GE(doc.QuantidadePaginas(), 3);
    // The bottom edge of the printable area, in layout units, plus a tolerance.
    const double limite = (l.alturaPagina - l.margemBase) * UnidadesPorMm + 0.01;
    QString junto;
    for (int p = 0; p < doc.QuantidadePaginas(); ++p) {
        const QStringList textos = TextosDaPagina(doc, p);
        EXPECT_EQ(textos.value(0), "CABEÇALHO") << p;
        for (const auto& e : doc.paginas[p].itens) {
            EXPECT_LE(e.geometria.bottom(), limite) << p;
            if (e.texto.startsWith("palavra"))
                junto += e.texto;
        }
    }
    EXPECT_EQ(junto, longo);
    const QStringList ultima = TextosDaPagina(doc, doc.QuantidadePaginas() - 1);
    // The short second row follows the long one, on the last page.
    EXPECT_EQ(ultima.mid(ultima.size() - 2), QStringList({"depois", "2"}));
}

TEST(MotorRelatorio, PaginaContinuaTemAAlturaDoConteudo) {
    Layout l;
    l.larguraPagina = 80;
    l.alturaPagina = 0;
    l.margemTopo = l.margemBase = 5;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 30, {Texto("CUPOM", 0, 0, 200)})
             << NovaBanda(Banda::Tipo::Dados, "Itens", 20, {Texto("[ITEM]", 0, 0, 200)})
             << NovaBanda(Banda::Tipo::RodapePagina, "Rodape", 10, {Texto("fim", 0, 0, 200, 10)});
    QList<QVariantMap> linhas;
    for (int i = 0; i < 200; ++i)
        linhas.append({{"ITEM", i}});
    FonteDadosLista fonte(linhas);
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    const Documento doc = motor.Prepara();
    ASSERT_EQ(doc.QuantidadePaginas(), 1);
    // The content is the 5 mm top margin in units plus the title (30), 200 rows × 20 = 4000 and
    // the footer (10); the page height then adds the 5 mm bottom margin.
    const double conteudo = 5 * UnidadesPorMm + 30 + 200 * 20 + 10;
    EXPECT_NEAR(doc.TamanhoEmUnidades().height(), conteudo + 5 * UnidadesPorMm, 0.01);
    EXPECT_EQ(TextosDaPagina(doc, 0).last(), "fim");
}

TEST(MotorRelatorio, NomesVemDasVariaveisDosCamposEDaFuncaoDeValor) {
    FonteDadosLista fonte({{{"VALOR", 12.5}, {"CLIENTE", "JOSÉ"}}});
    Layout l;
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 20,
                          {Texto("[TITULO]|[EMPRESA]|[SERIE]|[NADA]|[DataHoje] [HoraAgora]", 0, 0, 700)})
             << NovaBanda(Banda::Tipo::Dados, "Dados", 20,
                          {Texto("[VALOR]|[<frxDBQv.\"VALOR\">]|[CLIENTE]|[Linha#]", 0, 0, 700)});
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    // The lower-case name still fills [TITULO], and the CRLF inside the value is kept verbatim.
    motor.SetVariavel("titulo", "RELATORIO\r\nDE: 01/03/2026");
    // The variable wins over the field for bare [VALOR], but the frxDBQv form still reads the
    // field and gives 12,5.
    motor.SetVariavel("VALOR", "variável");
    QStringList perguntados;
    // Only names left unresolved by variables and fields reach this function, in the order they
    // appear; a null QVariant prints as empty.
    motor.SetFuncaoValor([&](const QString& nome) -> QVariant {
        perguntados << nome;
        return nome == "EMPRESA" ? QVariant("PADARIA") : QVariant();
    });
    // A fixed clock makes DataHoje and HoraAgora predictable; they never reach the value function.
    motor.SetDataHora(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
    const QStringList textos = TextosDaPagina(motor.Prepara(), 0);
    EXPECT_EQ(textos.value(0), "RELATORIO\r\nDE: 01/03/2026|PADARIA|||31/12/2026 23:59:58");
    EXPECT_EQ(textos.value(1), "variável|12,5|JOSÉ|1");
    EXPECT_EQ(perguntados, QStringList({"EMPRESA", "SERIE", "NADA"}));
}

TEST(MotorRelatorio, SemLinhasImprimeTituloESumarioComSomaZero) {
    // With no rows, no data band prints, and the sum in the summary is 0.
    FonteDadosLista vazia;
    Layout l;
    Elemento soma = Texto("[SUM(<frxDBQv.\"VENDA\">, MasterData1)]", 0, 0, 100);
    soma.mascara = "#,##0.00";
    l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 20, {Texto("Vendas", 0, 0, 100)})
             << NovaBanda(Banda::Tipo::Dados, "MasterData1", 20, {Texto("[VENDA]", 0, 0, 100)})
             << NovaBanda(Banda::Tipo::Sumario, "Sumario", 20, {soma});
    Motor motor(l);
    motor.SetFonteDados(&vazia);
    EXPECT_EQ(TextosDaPagina(motor.Prepara(), 0), QStringList({"Vendas", "0,00"}));
}

TEST(MotorRelatorio, LayoutComErroDizOQueEstaErrado) {
    struct Caso {
        const char* texto;
        const char* mensagem;
    };
    // Each message quotes the bracketed expression that failed.
    for (const Caso& c : {Caso{"[1+2]", "Expressão inválida no relatório: [1+2]"},
                          Caso{"[SUM()]", "Expressão inválida no relatório: [SUM()]"}}) {
        Layout l;
        l.bandas << NovaBanda(Banda::Tipo::Titulo, "Titulo", 20, {Texto(c.texto, 0, 0, 100)});
        try {
            Motor(l).Prepara();
            ADD_FAILURE() << c.texto;
        } catch (const Erro& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
    }
    Layout semCondicao;
    // A group header without a condicao is also rejected.
    semCondicao.bandas << NovaBanda(Banda::Tipo::CabecalhoGrupo, "GroupHeader1", 20);
    EXPECT_THROW(Motor(semCondicao).Prepara(), Erro);
}
