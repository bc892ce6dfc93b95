/*
 * Tests the TEF dialogs without a screen. Keys are fed through `Digita`, `Apaga` and
 * `TeclaPressionada`, and `OK`, `Voltar` or Return/Escape close the dialog. The tests then check
 * the text shown, the answer given and the `ModalResult`. Warnings are recorded by the scripted
 * interaction in `interacao.janelas`. Each test keeps a `Contexto` alive over a temporary folder,
 * with that scripted interaction and a fixed clock.
 */
#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "app/Contexto.h"
#include "payment/TFormMenuTEF.h"
#include "payment/TFormObtemCampo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DialogosTEF : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    Contexto contexto{pasta.path() + "/", interacao, relogio};
};

using Tipo = TFormObtemCampo::TipoCampo;

// With an empty mask, kinds 0, 1, 2 and 3 map to read-only, numeric, uppercase and alphanumeric,
// and any other kind maps to text. A mask can change the result: kind 1 gives money or decimal
// depending on the mask.
TEST(DialogosTEFTipo, TipoDaDefinicaoDoCliente) {
    struct Caso {
        int tipo;
        const char* mascara;
        Tipo esperado;
    };
    const Caso casos[] = {
        {1, "R$ @@@,@@", Tipo::Dinheiro}, {3, "@.@@@,@@", Tipo::Dinheiro}, {2, "@@@@@@,@@", Tipo::Dinheiro},
        {0, "", Tipo::SomenteLeitura},    {1, "", Tipo::Numerico},         {1, "@@@@,@@", Tipo::Decimal},
        {2, "", Tipo::Maiusculas},        {3, "", Tipo::AlfaNumerico},     {7, "", Tipo::Texto},
        {-1, "@@/@@", Tipo::Texto},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFormObtemCampo::TipoDaDefinicao(c.tipo, c.mascara), c.esperado)
            << c.tipo << " " << c.mascara;
}

// What the box shows and answers for the keys typed, by kind.
TEST_F(DialogosTEF, CampoFiltraFormataEResponde) {
    struct Caso {
        Tipo tipo;
        const char* mascara;
        int maximo;
        bool oculto;
        const char* digitado;
        const char* texto;
        const char* resposta;
    };
    // Money keeps digits only and drops leading zeros, showing the value in cents: "0012345" → "R$
    // 123,45". A maximum of 4 cuts "1a2b345" to "1234". A mask fills its "@" slots in order:
    // "12345" → "12/34". Decimal accepts one comma; uppercase drops digits; alphanumeric drops '-'
    // and spaces. A hidden field shows asterisks but answers the real keys.
    const Caso casos[] = {
        {Tipo::Dinheiro, "", 0, false, "", "R$ 0,00", ""},
        {Tipo::Dinheiro, "", 0, false, "0012345", "R$ 123,45", "12345"},
        {Tipo::Dinheiro, "", 4, false, "1a2b345", "R$ 12,34", "1234"},
        {Tipo::Numerico, "", 4, false, "12x3456", "1234", "1234"},
        {Tipo::Numerico, "@@/@@", 0, false, "12345", "12/34", "12/34"},
        {Tipo::Decimal, "@@@,@@", 0, false, "1,2,5", "1,25", "1,25"},
        {Tipo::Maiusculas, "", 0, false, "ab1 c", "AB C", "AB C"},
        {Tipo::AlfaNumerico, "", 0, false, "a-1 b", "a1b", "a1b"},
        {Tipo::Texto, "", 0, true, "1234", "****", "1234"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        TFormObtemCampo campo;
        campo.Tipo = c.tipo;
        campo.Mascara = c.mascara;
        campo.TamanhoMaximo = c.maximo;
        campo.Oculto = c.oculto;
        for (const QChar ch : QString(c.digitado))
            campo.Digita(ch);
        EXPECT_EQ(campo.Texto(), c.texto);
        campo.OK();
        EXPECT_EQ(campo.ModalResult(), Tela::mrOk);
        EXPECT_EQ(campo.Resposta, c.resposta);
    }
}

TEST_F(DialogosTEF, CampoForaDosLimitesAvisaEFicaAberto) {
    TFormObtemCampo campo;
    EXPECT_EQ(campo.Titulo, "Informar Operador");
    campo.Tipo = Tipo::Numerico;
    // Three digits are below the minimum of 4. `OK` leaves the dialog open with one warning.
    campo.TamanhoMinimo = 4;
    campo.TamanhoMaximo = 6;
    for (const QChar ch : QString("123"))
        campo.Digita(ch);
    campo.OK();
    EXPECT_EQ(campo.ModalResult(), Tela::mrNone);
    ASSERT_EQ(interacao.janelas.size(), 1u);
    EXPECT_EQ(interacao.janelas.back().mensagem, "O Tamanho Mínimo para este campo e: 4");
    EXPECT_EQ(interacao.janelas.back().titulo, "Aviso do sistema");
    // `Apaga` removes the last digit ("123" → "12"). Then only four more digits fit under the
    // maximum of 6.
    campo.Apaga();
    for (const QChar ch : QString("456789"))
        campo.Digita(ch);
    EXPECT_EQ(campo.Valor(), "124567"); // keys past the maximum are ignored
    EXPECT_TRUE(campo.TeclaPressionada(Qt::Key_Return, {}));
    EXPECT_EQ(campo.ModalResult(), Tela::mrOk);
    EXPECT_EQ(campo.Resposta, "124567");

    // A read-only field ignores typing and erasing, and Escape cancels it.
    TFormObtemCampo leitura;
    leitura.Tipo = Tipo::SomenteLeitura;
    leitura.DefineValor("4111");
    leitura.Digita('9');
    leitura.Apaga();
    EXPECT_EQ(leitura.Texto(), "4111");
    EXPECT_TRUE(leitura.TeclaPressionada(Qt::Key_Escape, {}));
    EXPECT_EQ(leitura.ModalResult(), Tela::mrCancel);
}

TEST_F(DialogosTEF, MenuPorSetasEPorDigitos) {
    TFormMenuTEF menu;
    EXPECT_EQ(menu.Titulo, "Informar Operador");
    menu.Opcoes = {"1 - CREDITO", "2 - DEBITO", "3 - VOUCHER"};
    // The selection stops at the last index, 2.
    menu.TeclaPressionada(Qt::Key_Down, {});
    menu.TeclaPressionada(Qt::Key_Down, {});
    menu.TeclaPressionada(Qt::Key_Down, {}); // stays on the last
    EXPECT_EQ(menu.ItemSelecionado, 2);
    menu.TeclaPressionada(Qt::Key_2, {}); // digits only with the shortcut keys on
    EXPECT_EQ(menu.ItemSelecionado, 2);
    menu.UsaTeclasAtalho = true;
    // With shortcut keys on, key 2 selects index 1, while 9 matches no option and is ignored.
    menu.TeclaPressionada(Qt::Key_2, {});
    EXPECT_EQ(menu.ItemSelecionado, 1);
    menu.TeclaPressionada(Qt::Key_9, {});
    EXPECT_EQ(menu.ItemSelecionado, 1);
    // With the back button off, `Voltar` leaves the menu open. Return then confirms the current
    // item.
    menu.BotaoVoltar = false;
    menu.Voltar();
    EXPECT_EQ(menu.ModalResult(), Tela::mrNone);
    menu.TeclaPressionada(Qt::Key_Return, {});
    EXPECT_EQ(menu.ModalResult(), Tela::mrOk);
    EXPECT_EQ(menu.ItemSelecionado, 1);
}

} // namespace
