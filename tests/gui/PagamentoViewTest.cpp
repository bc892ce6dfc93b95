/*
 * Tests the payment view and the drawer notice that follows it. The fixture switches the session
 * to two layers and loads its main objects. It then inserts a sale whose products total 25,00 and
 * marks the sale in progress, so TFEfetuaPagamento::FormShow has an amount to offer. Tests send
 * key press and release pairs through Tecla and Digita, then read both widget text and the model's
 * matching fields. The view must write typed values back to the model as they change.
 */
#include "AmbienteTeste.h"

#include "gui/payment/EfetuaPagamentoView.h"
#include "gui/payment/FechaEfetuaPagamentoView.h"
#include "payment/TFEfetuaPagamento.h"
#include "payment/TFFechaEfetuaPagamento.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TVendaController.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
    QKeyEvent pressiona(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressiona);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    // A release follows each press, so handlers reacting to either event are exercised.
    QCoreApplication::sendEvent(alvo, &solta);
}

void Digita(QWidget* alvo, const QString& texto) {
    for (const QChar c : texto)
        Tecla(alvo, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Comma, c);
}

class PagamentoView : public TesteComDemo {
protected:
    void SetUp() override {
        GetSessao().Camadas = 2;
        GetSessao().PopulaObjetosPrincipais();
        TNfeCabecalhoVO venda;
        venda.IdEmpresa = 1;
        venda.ValorTotalProdutos = Currency(25.0);
        GetSessao().VendaAtual = TVendaController::Insere(venda);
        GetSessao().StatusCaixa = scVendaEmAndamento;
    }
};

TEST_F(PagamentoView, MostraValoresEPergunta) {
    TFEfetuaPagamento tela;
    tela.FormShow();
    EfetuaPagamentoView view(tela);
    view.show();
    EXPECT_EQ(view.findChild<QLabel*>("labelTotalReceber")->text(), "25,00");
    EXPECT_EQ(view.findChild<QLineEdit*>("EditValorPago")->text(), "25,00");
    auto* tipos = view.findChild<QComboBox*>("ComboTipoPagamento");
    EXPECT_EQ(tipos->count(), tela.TiposPagamento.size());
    tipos->setCurrentIndex(int(tela.TiposPagamento.indexOf("DINHEIRO")));
    // Picking an entry in the combo must update the model's index immediately.
    EXPECT_EQ(tela.ComboTipoPagamento, tipos->currentIndex());

    auto* valor = view.findChild<QLineEdit*>("EditValorPago");
    valor->setFocus();
    // Selecting everything makes the typed "10,00" replace the offered "25,00" instead of being
    // appended to it.
    valor->selectAll();
    Digita(valor, "10,00");
    EXPECT_EQ(tela.EditValorPago, "10,00");
    Tecla(valor, Qt::Key_Return);
    EXPECT_TRUE(view.findChild<QFrame*>("panelConfirmaValores")->isVisible());
    Tecla(&view, Qt::Key_Escape); // "Nao (Esc)"
    EXPECT_FALSE(view.findChild<QFrame*>("panelConfirmaValores")->isVisible());
    // Esc hides the confirmation panel without closing the payment screen, so ModalResult stays
    // mrNone.
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
}

// "Valor Pago" comes selected: what the cashier types replaces the amount offered.
TEST_F(PagamentoView, ValorPagoDigitadoSubstituiOSugerido) {
    TFEfetuaPagamento tela;
    tela.FormShow();
    EfetuaPagamentoView view(tela);
    view.show();
    // hasFocus is only true inside the active window, so the view is made active before the focus
    // checks.
    QApplication::setActiveWindow(&view);
    auto* tipos = view.findChild<QComboBox*>("ComboTipoPagamento");
    EXPECT_EQ(tipos->currentText(), "DINHEIRO");
    auto* valor = view.findChild<QLineEdit*>("EditValorPago");
    // No selectAll here: the view itself must select the amount when Enter on the type list moves
    // focus to it, or "30,00" would be appended.
    Tecla(tipos, Qt::Key_Return);
    ASSERT_TRUE(valor->hasFocus());
    Digita(valor, "30,00");
    EXPECT_EQ(valor->text(), "30,00");
    EXPECT_EQ(tela.EditValorPago, "30,00");
    Tecla(valor, Qt::Key_Return);
    auto* sim = view.findChild<QPushButton*>("botaoSim");
    // Enter on the amount opens the confirmation with focus on botaoSim.
    ASSERT_TRUE(sim->hasFocus());
    // back in "Valor Pago" after "Nao (Esc)" and the type list, the amount is selected again
    Tecla(&view, Qt::Key_Escape);
    Tecla(tipos, Qt::Key_Return);
    ASSERT_TRUE(valor->hasFocus());
    Digita(valor, "25,00");
    EXPECT_EQ(valor->text(), "25,00");
}

// The drawer notice blinks in the program's visual style, repeats the amount received
// and the change, and leaves the payment screen's amounts in view.
TEST_F(PagamentoView, JanelaDaGavetaPiscaMostraOTrocoESaiDaFrente) {
    // The program's stylesheet is loaded so the blink colours pass through the real style. It is
    // cleared at the end so later tests do not inherit it.
    QFile estilo(":/recursos/estilos/AmethystKamri.qss");
    ASSERT_TRUE(estilo.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(estilo.readAll()));
    TFEfetuaPagamento pagamento;
    pagamento.FormShow();
    EfetuaPagamentoView janelaPagamento(pagamento);
    janelaPagamento.show();

    TFFechaEfetuaPagamento tela;
    tela.TotalRecebido = "10,00";
    tela.Troco = "3,50";
    // The notice is created with the payment window as its parent.
    FechaEfetuaPagamentoView view(tela, &janelaPagamento);
    view.show();
    QCoreApplication::processEvents();
    auto* painel = view.findChild<QLabel*>("Panel1");
    EXPECT_EQ(painel->text(), "Enter ou ESC para continuar");
    const QString valores = view.findChild<QLabel*>("labelValoresGaveta")->text();
    EXPECT_TRUE(valores.contains("Troco: 3,50")) << valores.toStdString();
    EXPECT_TRUE(valores.contains("Total Recebido: 10,00")) << valores.toStdString();

    // Samples the colour two pixels in from the corner of the label's rendered image.
    const auto fundo = [painel] { return painel->grab().toImage().pixelColor(2, 2); };
    const QColor antes = fundo();
    EXPECT_EQ(antes, tela.CorFundo);
    tela.Pisca();
    EXPECT_EQ(fundo(), tela.CorFundo);
    EXPECT_NE(fundo(), antes);
    tela.Pisca();
    // Pisca changes CorFundo and repaints. One call gives a different colour, and a second call
    // restores the first.
    EXPECT_EQ(fundo(), antes);

    for (const char* nome : {"labelTotalRecebido", "labelAindaFalta", "labelTroco"}) {
        QWidget* valor = janelaPagamento.findChild<QLabel*>(nome);
        // The label's rectangle is taken in global coordinates, like the notice's frame, so
        // overlap is checked on screen.
        const QRect onde(valor->mapToGlobal(QPoint(0, 0)), valor->size());
        EXPECT_FALSE(view.frameGeometry().intersects(onde)) << nome;
    }
    Tecla(&view, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    // The application stylesheet is cleared so later tests do not inherit it.
    qApp->setStyleSheet({});
}

} // namespace
