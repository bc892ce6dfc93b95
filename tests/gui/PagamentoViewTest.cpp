#include "AmbienteTeste.h"

#include "payment/TFEfetuaPagamento.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TVendaController.h"
#include "gui/payment/EfetuaPagamentoView.h"
#include "gui/payment/FechaEfetuaPagamentoView.h"
#include "payment/TFFechaEfetuaPagamento.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
    QKeyEvent pressiona(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressiona);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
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
    EXPECT_EQ(tela.ComboTipoPagamento, tipos->currentIndex());

    auto* valor = view.findChild<QLineEdit*>("EditValorPago");
    valor->setFocus();
    valor->selectAll();
    Digita(valor, "10,00");
    EXPECT_EQ(tela.EditValorPago, "10,00");
    Tecla(valor, Qt::Key_Return);
    EXPECT_TRUE(view.findChild<QFrame*>("panelConfirmaValores")->isVisible());
    Tecla(&view, Qt::Key_Escape); // "Nao (Esc)"
    EXPECT_FALSE(view.findChild<QFrame*>("panelConfirmaValores")->isVisible());
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
}

TEST_F(PagamentoView, JanelaDaGavetaPiscaEFecha) {
    TFFechaEfetuaPagamento tela;
    FechaEfetuaPagamentoView view(tela);
    auto* painel = view.findChild<QLabel*>("Panel1");
    EXPECT_EQ(painel->text(), "Enter ou ESC para continuar");
    const QColor antes = painel->palette().color(QPalette::Window);
    tela.Pisca();
    EXPECT_NE(painel->palette().color(QPalette::Window), antes);
    tela.Pisca();
    EXPECT_EQ(painel->palette().color(QPalette::Window), antes);
    Tecla(&view, Qt::Key_Return);
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
}

} // namespace
