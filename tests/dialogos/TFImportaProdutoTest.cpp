/*
 * Exercises the product search dialog against the demo catalogue of 33 products. FormShow loads
 * every product in "any part" mode, and Pesquisa sets a search type and text and then runs
 * Localiza. F12 or the confirm button returns the chosen row's GTIN. The stock-only switch is
 * saved in NFCE_CONFIGURACAO.SEL and read back by the next dialog. Search text is matched as a
 * value with % and _ taken literally, and text the column cannot hold yields a Portuguese message
 * and no rows.
 */
#include "checkout/dialogos/TFImportaProduto.h"
#include "AmbienteTeste.h"

#include <gtest/gtest.h>

namespace {

class ImportaProduto : public TesteComDemo {
protected:
    // Reads the NOME column in grid order.
    QStringList Nomes() const {
        QStringList nomes;
        for (int i = 0; i < dialogo.Grade.rowCount(); ++i)
            nomes << dialogo.Grade.Valor(i, "NOME").toString();
        return nomes;
    }
    // Sets the type first, then the text, and only then runs Localiza; the fixture's single dialog
    // lives for the whole test.
    void Pesquisa(int tipo, const QString& texto) {
        dialogo.DefineTipoPesquisa(tipo);
        dialogo.DefineLocaliza(texto);
        dialogo.Localiza();
    }
    TFImportaProduto dialogo;
};

} // namespace

TEST_F(ImportaProduto, AbreComQualquerParteDaDescricaoTodosOsProdutosEFocoNaPesquisa) {
    dialogo.FormShow();
    EXPECT_EQ(dialogo.TipoPesquisa(), TFImportaProduto::QualquerParte);
    EXPECT_FALSE(dialogo.ApenasEstoque());
    // All 33 demo products are listed, and the panel text counts them.
    EXPECT_EQ(dialogo.Grade.rowCount(), 33);
    EXPECT_EQ(dialogo.PanelRegistros, "33 - Produtos Localizados.");
    EXPECT_EQ(dialogo.Foco(), "EditLocaliza");
    EXPECT_EQ(Nomes().first(), "ADICIONAL DE BACON"); // by name
    // The labels show the first row's name and its price with a decimal comma.
    EXPECT_EQ(dialogo.labelDescricao(), "ADICIONAL DE BACON");
    EXPECT_EQ(dialogo.labelValor(), "4,00");
}

TEST_F(ImportaProduto, TiposDePesquisa) {
    dialogo.FormShow();
    Pesquisa(TFImportaProduto::InicioDescricao, "pizza m");
    // Start-of-name search uppercases the text in the field and matches from the start of the
    // name.
    EXPECT_EQ(dialogo.EditLocaliza(), "PIZZA M");
    EXPECT_EQ(Nomes(), (QStringList{"PIZZA MARGHERITA", "PIZZA MUSSARELA"}));

    Pesquisa(TFImportaProduto::QualquerParte, "LATA");
    EXPECT_EQ(Nomes(), (QStringList{"REFRIGERANTE COLA LATA 350ML", "REFRIGERANTE GUARANA LATA 350ML"}));

    // Codigo mode searches by GTIN.
    Pesquisa(TFImportaProduto::Codigo, "7899912340037");
    EXPECT_EQ(Nomes(), (QStringList{"AGUA MINERAL SEM GAS 500ML"}));
}

TEST_F(ImportaProduto, CodigoVazioListaSoProdutosSemGtin) {
    // An empty code lists only products whose GTIN is empty, not the whole catalogue.
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO PRODUTO (ID, GTIN, NOME, VALOR_VENDA) VALUES (900, '', 'SEM CODIGO', 1)");
    dialogo.FormShow();
    Pesquisa(TFImportaProduto::Codigo, "");
    EXPECT_EQ(Nomes(), (QStringList{"SEM CODIGO"}));
}

TEST_F(ImportaProduto, TextoComAspasEhSoUmValorDePesquisa) {
    // The doubled quote in the SQL literal stores the name COPO D'AGUA.
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO PRODUTO (ID, GTIN, NOME, VALOR_VENDA) VALUES (901, '901', 'COPO D''AGUA', 1)");
    dialogo.FormShow();
    // A single quote in the typed text matches as an ordinary character.
    Pesquisa(TFImportaProduto::QualquerParte, "D'AGUA");
    EXPECT_EQ(Nomes(), (QStringList{"COPO D'AGUA"}));
    for (const char* texto : {"' OR '1'='1", "%' OR 1=1 --"}) {
        // Quote texts used as a code match nothing and raise no error. The table still holds 34
        // rows, the 33 demo products plus 901.
        Pesquisa(TFImportaProduto::Codigo, texto);
        EXPECT_EQ(dialogo.Grade.rowCount(), 0) << texto;
    }
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM PRODUTO").toInt(), 34);
}

TEST_F(ImportaProduto, ApenasItensEmEstoqueFicaNaConfiguracao) {
    dialogo.FormShow();
    // Turning stock-only on saves SIM, reloads with 8 rows and moves focus to the grid.
    dialogo.DefineApenasEstoque(true);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT SEL FROM NFCE_CONFIGURACAO").toString(), "SIM");
    EXPECT_EQ(dialogo.Grade.rowCount(), 8);
    EXPECT_EQ(dialogo.Foco(), "Grade");
    // An empty start-of-name search still keeps the stock-only restriction.
    Pesquisa(TFImportaProduto::InicioDescricao, "");
    EXPECT_EQ(dialogo.Grade.rowCount(), 8);

    // A new dialog reads SIM back on FormShow. Turning it off saves NAO and shows all 33 products
    // again.
    TFImportaProduto outro;
    outro.FormShow();
    EXPECT_TRUE(outro.ApenasEstoque());
    outro.DefineApenasEstoque(false);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT SEL FROM NFCE_CONFIGURACAO").toString(), "NAO");
    EXPECT_EQ(outro.Grade.rowCount(), 33);
}

TEST_F(ImportaProduto, ConfirmaEscreveOGtin) {
    dialogo.FormShow();
    // F12 on the row found by "IPA" closes with mrOk and copies that product's GTIN.
    Pesquisa(TFImportaProduto::QualquerParte, "IPA");
    dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_EQ(dialogo.GTIN, "7899912340068");
}

TEST_F(ImportaProduto, PrecoZeradoNaoEntra) {
    // Product 19 gets a zero price, and the IPA search finds it.
    ambiente.Executa(ambiente.Local(), "UPDATE PRODUTO SET VALOR_VENDA=0 WHERE ID=19");
    dialogo.FormShow();
    Pesquisa(TFImportaProduto::QualquerParte, "IPA");
    dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    // F12 shows a highlighted warning and keeps the dialog open, while the button closes it with
    // mrCancel and no GTIN.
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone); // F12 leaves it open
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Produto não pode ser selecionado com valor zerado ou negativo.");
    EXPECT_TRUE(ambiente.interacao.janelas.back().destaque);

    dialogo.ConfirmarClick(); // the button closes it empty-handed
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrCancel);
    EXPECT_TRUE(dialogo.GTIN.isEmpty());
}

TEST_F(ImportaProduto, SemLinhasOBotaoAvisaEFecha) {
    dialogo.FormShow();
    // No product has code 000, so the grid is empty; the button then warns and cancels.
    Pesquisa(TFImportaProduto::Codigo, "000");
    dialogo.ConfirmarClick();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Não existe um produto selecionado para importação!");
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrCancel);
}

TEST_F(ImportaProduto, OrdenaPeloTituloDaColuna) {
    dialogo.FormShow();
    Pesquisa(TFImportaProduto::QualquerParte, "CERVEJA");
    const int valor = dialogo.Grade.IndiceColuna("VALOR_VENDA");
    // Clicking the same price header twice reverses the order. Switching to DESCRICAO_PDV puts the
    // IPA first, and its price is shown with a decimal comma.
    dialogo.Grade.OrdenaPorTitulo(valor);
    EXPECT_EQ(Nomes().first(), "CERVEJA PILSEN LONG NECK 355ML");
    dialogo.Grade.OrdenaPorTitulo(valor);
    EXPECT_EQ(Nomes().first(), "CERVEJA ARTESANAL IPA 500ML");
    dialogo.Grade.OrdenaPorTitulo(dialogo.Grade.IndiceColuna("DESCRICAO_PDV"));
    EXPECT_EQ(Nomes().first(), "CERVEJA ARTESANAL IPA 500ML");
    EXPECT_EQ(dialogo.Grade.data(dialogo.Grade.index(0, valor)).toString(), "24,90");
}

TEST_F(ImportaProduto, LinhasListradasNaCorDaGradeDasConfiguracoes) {
    dialogo.FormShow();
    // Reads the background colour of a row's first cell, so alternate rows can be compared.
    const auto cor = [this](int linha) {
        return dialogo.Grade.index(linha, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(cor(0), QColor(0xE8, 0xF3, 0xFF)); // GRID 16774120 is 0x00FFF3E8: blue, green, red
    EXPECT_EQ(cor(1), QColor(Qt::white));
    // CorWindows reads a decimal value with red in the low byte, so 255 is red; a colour name and
    // a negative number give an invalid colour.
    EXPECT_EQ(CorWindows("255"), QColor(Qt::red));
    EXPECT_FALSE(CorWindows("clBtnFace").isValid());
    EXPECT_FALSE(CorWindows(-16777201).isValid());
}

// A text longer than the column or with characters the database cannot hold finds nothing and
// is told in Portuguese; the engine's own text never reaches the operator.
TEST_F(ImportaProduto, TextoQueOBancoNaoGuardaEhExplicadoEmPortugues) {
    // The count in the message takes singular or plural. For example, 24 digits exceed the code
    // limit by 4, and 149 and 151 letters exceed the name limit of 148 by 1 and 2. The character
    // message quotes the characters that were refused.
    const QString longo = "O texto informado é longo demais: apague %1 e tente de novo.";
    const QString caracteres = "O texto informado tem caracteres que o banco de dados não aceita (%1), como "
                               "emojis, letras de outros alfabetos ou símbolos: apague-os e tente de novo.";
    struct Caso {
        int tipo;
        QString texto;
        QString mensagem;
    };
    const Caso casos[] = {
        {TFImportaProduto::Codigo, QString(24, '7'), longo.arg("4 caracteres")},
        {TFImportaProduto::QualquerParte, QString(149, 'A'), longo.arg("1 caractere")},
        {TFImportaProduto::InicioDescricao, QString(151, 'A'), longo.arg("2 caracteres")},
        {TFImportaProduto::QualquerParte, QString::fromUtf8("PIZZA \U0001F355"),
         caracteres.arg("\U0001F355")},
        {TFImportaProduto::InicioDescricao, QString::fromUtf8("ÁGUA Ő"), caracteres.arg("Ő")},
        {TFImportaProduto::Codigo, QString::fromUtf8("789\uFFFD"), caracteres.arg("\uFFFD")},
    };
    dialogo.FormShow();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        // Windows are cleared so each case sees only its own message.
        ambiente.interacao.janelas.clear();
        Pesquisa(caso.tipo, caso.texto);
        EXPECT_EQ(dialogo.Grade.rowCount(), 0);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), caso.mensagem);
    }
    Pesquisa(TFImportaProduto::QualquerParte, QString(148, 'A')); // the longest that fits: no message
    EXPECT_EQ(dialogo.Grade.rowCount(), 0);
    // The single window left is the message from the last refused case.
    EXPECT_EQ(ambiente.interacao.janelas.size(), 1u);
    // An ordinary search afterwards still works.
    Pesquisa(TFImportaProduto::QualquerParte, "LATA");
    EXPECT_EQ(dialogo.Grade.rowCount(), 2);
}

// "%" and "_" typed in a search are the characters themselves, not wildcards.
TEST_F(ImportaProduto, CuringasDigitadosValemComoTexto) {
    // The two names hold %, _ and a backslash; the C++ escape writes one backslash into the SQL.
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, GTIN, NOME, VALOR_VENDA) VALUES "
                                       "(902, '902', 'SUCO 100% LARANJA', 1)");
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, GTIN, NOME, VALOR_VENDA) VALUES "
                                       "(903, '903', 'COPO_GRANDE \\ 500ML', 1)");
    dialogo.FormShow();
    // % and _ match only names that contain them. In start-of-name mode "_" and "%LATA" find
    // nothing, since no name starts with them. "P_ZZA" finds nothing, although a wildcard _ would
    // have matched PIZZA.
    const struct {
        int tipo;
        const char* texto;
        QStringList nomes;
    } casos[] = {
        {TFImportaProduto::QualquerParte, "%", {"SUCO 100% LARANJA"}},
        {TFImportaProduto::QualquerParte, "0% L", {"SUCO 100% LARANJA"}},
        {TFImportaProduto::QualquerParte, "_", {"COPO_GRANDE \\ 500ML"}},
        {TFImportaProduto::QualquerParte, "\\", {"COPO_GRANDE \\ 500ML"}},
        {TFImportaProduto::InicioDescricao, "COPO_", {"COPO_GRANDE \\ 500ML"}},
        {TFImportaProduto::InicioDescricao, "_", {}},
        {TFImportaProduto::InicioDescricao, "%LATA", {}},
        {TFImportaProduto::QualquerParte, "P_ZZA", {}},
    };
    for (const auto& caso : casos) {
        Pesquisa(caso.tipo, caso.texto);
        EXPECT_EQ(Nomes(), caso.nomes) << caso.texto;
    }
    // None of the searches opened an error window.
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}
