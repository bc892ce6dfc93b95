/*
 * Checks that the program's language is installed during the tests. A global gtest environment
 * calls InstalaIdioma once before any test and keeps its result. The tests then check Portuguese
 * date and number formats, the captions of Qt's standard input dialog, and that the payment grid's
 * description column is wide enough for its header text.
 */
#include "AmbienteTeste.h"
#include "gui/app/Idioma.h"
#include "gui/app/InteracaoQt.h"
#include "gui/payment/EfetuaPagamentoView.h"
#include "payment/TFEfetuaPagamento.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TVendaController.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The views are tested in the language the program runs in.
class Idioma : public ::testing::Environment {
public:
    // Stores the result so the tests can fail plainly if the language could not be installed.
    void SetUp() override { traduzido = InstalaIdioma(*QCoreApplication::instance()); }
    static inline bool traduzido = false;
};

// Registered during static initialization. gtest takes ownership of the environment and runs its
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const idioma = ::testing::AddGlobalTestEnvironment(new Idioma);

} // namespace

TEST(IdiomaDoPrograma, DialogosPadraoDatasENumerosEmPortugues) {
    ASSERT_TRUE(Idioma::traduzido);
    // Short dates come out as day/month/year, and numbers use a dot for thousands and a comma for
    // decimals.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat), "15/12/2026");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1.234,50");

    // the counted-cash prompt of the closing: Qt's own input box
    InteracaoQt interacao;
    QStringList botoes;
    QTimer::singleShot(0, [&botoes] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        // The '&' mnemonic markers are stripped and the list is sorted later, so only the caption
        // texts are compared, not their order.
        for (QAbstractButton* b : janela->findChild<QDialogButtonBox*>()->buttons())
            botoes << b->text().remove(u'&');
        janela->close();
    });
    EXPECT_FALSE(
        interacao.PedeTexto("Informe o Valor em caixa", "Informe o valor em caixa: ", "0,00", false));
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{"Cancelar", "OK"}));
}

TEST_F(TesteComDemo, GradeDoPagamentoMostraOTituloInteiro) {
    GetSessao().Camadas = 2;
    GetSessao().PopulaObjetosPrincipais();
    TNfeCabecalhoVO venda;
    venda.IdEmpresa = 1;
    venda.ValorTotalProdutos = Currency(25.0);
    GetSessao().VendaAtual = TVendaController::Insere(venda);
    GetSessao().StatusCaixa = scVendaEmAndamento;
    TFEfetuaPagamento tela;
    tela.FormShow();
    EfetuaPagamentoView janela(tela);
    janela.show();
    QApplication::processEvents();
    auto* grade = janela.findChild<QTableView*>("GridValores");
    const QString titulo =
        grade->model()->headerData(TValoresPagamento::DESCRICAO, Qt::Horizontal).toString();
    // The description column must be at least as wide as its header title is long in the header's
    // font.
    EXPECT_GE(grade->columnWidth(TValoresPagamento::DESCRICAO),
              grade->horizontalHeader()->fontMetrics().horizontalAdvance(titulo));
}
