#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "AmbienteTeste.h"
#include "Util/Biblioteca.h"

#include <gtest/gtest.h>

namespace {

using Op = TFDescontoAcrescimo::Operacao;

class DescontoAcrescimo : public TesteComBanco {
protected:
    void SetUp() override { DefineDecimaisConfiguracao(3, 2); }
    void TearDown() override { DefineDecimaisConfiguracao(-1, -1); }
};

} // namespace

TEST_F(DescontoAcrescimo, AsSeteEscolhasComSeusLimites) {
    const char* zerado = "Valor zerado ou negativo. Operação não realizada.";
    const struct {
        Op operacao;
        const char* valor;
        double desconto, acrescimo; // after; refusals keep 1,00 and 0,50
        const char* mensagem;       // empty when accepted
    } casos[] = {
        {Op::DescontoDinheiro, "100,00", 1, 0.5,
         "Desconto não pode ser superior ou igual ao valor da venda."},
        {Op::DescontoDinheiro, "99,99", 100.99, 0.5, ""},
        {Op::DescontoDinheiro, "0", 1, 0.5, zerado},
        {Op::DescontoDinheiro, "-5", 1, 0.5, zerado},
        {Op::DescontoPercentual, "99", 100, 0.5, ""},
        {Op::DescontoPercentual, "99,01", 1, 0.5, "Desconto não pode ser superior a 100%."},
        {Op::DescontoPercentual, "100", 1, 0.5, "Desconto não pode ser superior a 100%."},
        {Op::DescontoPercentual, "0", 1, 0.5, zerado},
        {Op::DescontoPercentual, "3,339", 1 + 3.33, 0.5, ""}, // 3,339 cut, not rounded, to two decimals
        {Op::AcrescimoDinheiro, "2,00", 1, 2.5, ""},
        {Op::AcrescimoDinheiro, "100", 1, 0.5,
         "Valor do acréscimo não pode ser igual ou superior ao valor da venda!"},
        {Op::AcrescimoDinheiro, "0", 1, 0.5, zerado},
        {Op::AcrescimoPercentual, "10", 1, 10.5, ""},
        {Op::AcrescimoPercentual, "99,5", 1, 0.5, "Acréscimo não pode ser superior a 100%!"},
        {Op::AcrescimoPercentual, "-1", 1, 0.5, zerado},
        {Op::CancelaDescontoAcrescimo, "", 0, 0, ""},
        {Op::ValorFinal, "90", 10, 0, ""},
        {Op::ValorFinal, "100", 0, 0, ""},
        {Op::ValorFinal, "120,50", 0, 20.5, ""},
        {Op::ValorFinal, "-1", 1, 0.5, "Valor negativo. Operação não realizada."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.operacao) + " " + c.valor);
        ambiente.interacao.janelas.clear();
        TFDescontoAcrescimo dialogo;
        dialogo.DefineOperacao(c.operacao);
        dialogo.DefineEntrada(c.valor);
        double desconto = 1, acrescimo = 0.5;
        const bool aceito = dialogo.AplicaNaVenda(100, 100, desconto, acrescimo);
        EXPECT_EQ(aceito, QString(c.mensagem).isEmpty());
        EXPECT_DOUBLE_EQ(desconto, c.desconto);
        EXPECT_DOUBLE_EQ(acrescimo, c.acrescimo);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QString(c.mensagem));
    }
}

TEST_F(DescontoAcrescimo, LinhaVaziaNaoFazNada) {
    TFDescontoAcrescimo dialogo;
    dialogo.DefineOperacao(TFDescontoAcrescimo::Nenhuma);
    dialogo.DefineEntrada("10");
    double desconto = 1, acrescimo = 2;
    EXPECT_FALSE(dialogo.AplicaNaVenda(100, 100, desconto, acrescimo));
    EXPECT_EQ(desconto, 1);
    EXPECT_EQ(acrescimo, 2);
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

TEST_F(DescontoAcrescimo, ValorQueNaoEhNumeroMantemODialogoAberto) {
    TFDescontoAcrescimo dialogo;
    EXPECT_EQ(dialogo.Foco(), "ComboOperacao");
    dialogo.DefineEntrada("10,5x");
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone);
    EXPECT_EQ(dialogo.Foco(), "EditEntrada");
    EXPECT_FALSE(ambiente.interacao.UltimaMensagem().isEmpty());

    dialogo.DefineEntrada("1.234,50");
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(dialogo.Valor(), 1234.5);
}

TEST_F(DescontoAcrescimo, EscFechaSemEfeito) {
    TFDescontoAcrescimo dialogo;
    EXPECT_TRUE(dialogo.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrCancel);
    EXPECT_EQ(TFDescontoAcrescimo::Operacoes().size(), 7);
    EXPECT_EQ(TFDescontoAcrescimo::Operacoes().at(TFDescontoAcrescimo::ValorFinal), "Valor Final");
}
