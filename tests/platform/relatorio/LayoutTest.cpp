/*
 * Tests for loading a report Layout from JSON, even when the file carries a .fr3 name, and for its
 * error messages on bad layouts. Another test covers FonteDadosModelo, which reads a
 * QStandardItemModel by column header, and ends with Motor summing a column from that model.
 */
#include "Auxiliares.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace Relatorio;

TEST(LayoutRelatorio, LidoDeJson) {
    QTemporaryDir pasta;
    // The image is saved beside the layout file, so the relative "logo.png" in arquivoImagem
    // resolves against the layout's folder.
    QImage logo(2, 2, QImage::Format_RGB32);
    logo.fill(Qt::green);
    logo.save(pasta.filePath("logo.png"));
    QFile arquivo(pasta.filePath("Frvendas.fr3"));
    arquivo.open(QIODevice::WriteOnly);
    // Memo1 has no tipo and is still read as text. The bordas field accepts either a single name
    // such as "Total" or a list of sides.
    arquivo.write(R"({
        "larguraPagina": 297, "alturaPagina": 210, "margemEsquerda": 5,
        "bandas": [
          {"tipo": "CabecalhoPagina", "nome": "PageHeader1", "altura": 40, "elementos": [
            {"tipo": "Imagem", "nome": "Picture1", "x": 0, "y": 0, "largura": 40, "altura": 40, "arquivoImagem": "logo.png"},
            {"nome": "Memo1", "x": 50, "y": 0, "largura": 600, "altura": 20, "texto": "[TITULO]",
             "fonte": {"familia": "DejaVu Serif", "tamanho": 12, "negrito": true}, "alinhamento": "Centro",
             "alinhamentoVertical": "Meio", "quebraLinha": true, "estica": "MaiorDaBanda", "bordas": "Total",
             "corFundo": "#c0c0c0"}]},
          {"tipo": "CabecalhoGrupo", "nome": "GroupHeader1", "altura": 20, "condicao": "frxQv.\"OPERADOR\"",
           "reimprimeNaNovaPagina": true},
          {"tipo": "Dados", "nome": "MasterData1", "altura": 20, "elementos": [
            {"nome": "Memo2", "texto": "[VALOR]", "mascara": "#,##0.00", "largura": 80, "altura": 20,
             "bordas": ["Esquerda", "Direita"]},
            {"tipo": "Linha", "nome": "Line1", "largura": 700}]}
        ]})");
    arquivo.close();

    Layout l = Layout::CarregaArquivo(arquivo.fileName());
    // The layout's name is the file's base name without the .fr3 extension.
    EXPECT_EQ(l.nome, "Frvendas");
    EXPECT_DOUBLE_EQ(l.larguraPagina, 297);
    EXPECT_DOUBLE_EQ(l.margemEsquerda, 5);
    // margemDireita is not in the JSON, so the loaded value is the Layout default.
    EXPECT_DOUBLE_EQ(l.margemDireita, 10);
    ASSERT_EQ(l.bandas.size(), 3);
    EXPECT_EQ(l.bandas[1].tipo, Banda::Tipo::CabecalhoGrupo);
    EXPECT_TRUE(l.bandas[1].reimprimeNaNovaPagina);
    EXPECT_EQ(l.bandas[1].condicao, "frxQv.\"OPERADOR\"");
    // "picture1" finds "Picture1", so name lookup ignores case; the pixel check proves the image
    // file was actually loaded.
    EXPECT_EQ(l.BuscaElemento("picture1")->imagem.pixelColor(1, 1), QColor(Qt::green));
    const Elemento* memo = l.BuscaBanda("PageHeader1")->BuscaElemento("Memo1");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->fonte.familia, "DejaVu Serif");
    EXPECT_TRUE(memo->fonte.negrito);
    EXPECT_EQ(memo->alinhamento, Alinhamento::Centro);
    EXPECT_EQ(memo->alinhamentoVertical, AlinhamentoVertical::Meio);
    EXPECT_EQ(memo->estica, Estica::MaiorDaBanda);
    EXPECT_EQ(memo->bordas, BordaTotal);
    EXPECT_EQ(memo->corFundo, QColor("#c0c0c0"));
    const Elemento* valor = l.BuscaElemento("Memo2");
    EXPECT_EQ(valor->bordas, BordaEsquerda | BordaDireita);
    EXPECT_EQ(valor->mascara, "#,##0.00");
    EXPECT_EQ(l.BuscaElemento("Line1")->tipo, Elemento::Tipo::Linha);
}

TEST(LayoutRelatorio, ErrosDoArquivoSaoClaros) {
    struct Caso {
        QByteArray json;
        const char* inicio;
    };
    // Only the start of each message is compared, because for some cases, such as the truncated
    // JSON, details follow the prefix. In the last case a width of 20 minus margins of 10 and 10
    // leaves 0.
    const Caso casos[] = {
        {"{\"bandas\": [", "Layout de relatório inválido:"},
        {"[1, 2]", "Layout de relatório inválido: não é um objeto JSON"},
        {R"({"bandas": [{"tipo": "Rodape"}]})",
         "Layout de relatório: valor \"Rodape\" inválido para \"tipo\"."},
        {R"({"bandas": [{"elementos": [{"bordas": ["Meio"]}]}]})",
         "Layout de relatório: borda \"Meio\" inválida."},
        {R"({"bandas": [{"elementos": [{"corFundo": "azulado"}]}]})",
         "Layout de relatório: cor \"azulado\" inválida."},
        {R"({"bandas": [{"elementos": [{"tipo": "Imagem", "arquivoImagem": "falta.png"}]}]})",
         "Layout de relatório: imagem"},
        {R"({"larguraPagina": 20, "margemEsquerda": 10, "margemDireita": 10})",
         "Layout de relatório inválido: a página não tem largura útil."},
    };
    for (const auto& c : casos) {
        try {
            // The second argument is the folder against which relative image files are resolved.
            Layout::DeJson(c.json, "/tmp");
            // Reaching this line means no exception was thrown.
            ADD_FAILURE() << c.json.toStdString();
        } catch (const Erro& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(c.inicio)) << e.what();
        }
    }
    try {
        Layout::CarregaArquivo("/nao/existe/base.fr3");
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.Mensagem(), "Arquivo de relatório \"/nao/existe/base.fr3\" não encontrado.");
    }
}

TEST(FonteDadosRelatorio, ModeloDeTabelaPorNomeDeColuna) {
    // In this two-by-two model, row 1 has no DATA value.
    QStandardItemModel modelo(2, 2);
    modelo.setHorizontalHeaderLabels({"DATA", "VENDA"});
    modelo.setData(modelo.index(0, 0), QDate(2026, 3, 5));
    modelo.setData(modelo.index(0, 1), 10.5);
    modelo.setData(modelo.index(1, 1), 4.5);
    FonteDadosModelo fonte(modelo);
    EXPECT_EQ(fonte.Quantidade(), 2);
    // Column lookup ignores case, as "venda" and "Data" show.
    EXPECT_TRUE(fonte.TemCampo("venda"));
    EXPECT_FALSE(fonte.TemCampo("TROCO"));
    EXPECT_EQ(fonte.Valor(0, "Data").toDate(), QDate(2026, 3, 5));
    // An unknown column and a row past Quantidade both give an invalid QVariant.
    EXPECT_FALSE(fonte.Valor(0, "TROCO").isValid());
    EXPECT_FALSE(fonte.Valor(2, "VENDA").isValid());

    Layout l;
    // With only a Sumario band, the sum covers every row: 10.5 + 4.5 = 15, which the mask prints
    // as "15,00".
    Elemento soma = Teste::Texto("[SUM(VENDA)]", 0, 0, 100);
    soma.mascara = "#,##0.00";
    l.bandas << Teste::NovaBanda(Banda::Tipo::Sumario, "Sumario", 20, {soma});
    Motor motor(l);
    motor.SetFonteDados(&fonte);
    EXPECT_EQ(motor.Prepara().paginas.at(0).itens.at(0).texto, "15,00");
}
