/*
 * Tests the message, question and status dialogs against a scripted interaction instead of real
 * windows. Each MensagemAviso or Pergunta call appends a JanelaPergunta to interacao.janelas, and
 * Janela() inspects the most recent one. Pergunta takes its answers from interacao.respostas, and
 * ExibeStatus records its texts and visibility on the same object.
 */
#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "Util/Biblioteca.h"
#include "app/Contexto.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Dialogos : public ::testing::Test {
protected:
    // The operator name is process-wide, so it is cleared here to keep it from leaking into titles
    // in later tests.
    ~Dialogos() override { DefineNomeOperadorTela({}); }

    const JanelaPergunta& Janela() const { return interacao.janelas.back(); }

    QTemporaryDir pasta;
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    // Declared last so that pasta, interacao and relogio are already constructed when Contexto
    // receives them. Members initialise in declaration order.
    Contexto contexto{pasta.path(), interacao, relogio};
};

// The defaults are an Ok-only window with no red title, no highlight, focus on Ok and height 0.
// Omitting the title gives "Aviso do sistema", and the third argument turns on both the red title
// and the highlight.
TEST_F(Dialogos, MensagemAvisoSoTemOk) {
    MensagemAviso("Produto sem preço.", "Informação do Sistema");
    EXPECT_EQ(Janela().titulo, "Informação do Sistema");
    EXPECT_EQ(Janela().mensagem, "Produto sem preço.");
    EXPECT_EQ(Janela().textoOk, "&Ok");
    EXPECT_FALSE(Janela().cancelarVisivel);
    EXPECT_FALSE(Janela().tituloVermelho);
    EXPECT_FALSE(Janela().destaque);
    EXPECT_EQ(Janela().foco, JanelaPergunta::Foco::Ok);
    EXPECT_EQ(Janela().altura, 0);

    MensagemAviso("Falha ao gravar.");
    EXPECT_EQ(Janela().titulo, "Aviso do sistema");

    MensagemAviso("Erro de comunicação.", "Erro", true);
    EXPECT_TRUE(Janela().tituloVermelho);
    EXPECT_TRUE(Janela().destaque);
}

TEST_F(Dialogos, PerguntaTituloBotoesEResposta) {
    DefineNomeOperadorTela("MARIA");
    // Three scripted answers are given, one for each Pergunta call below, and they are consumed in
    // order.
    interacao.respostas = {true, false, true};
    EXPECT_TRUE(Pergunta("Deseja cancelar a venda?"));
    // With an operator name set, the title is prefixed with the name and a comma. After the name
    // is cleared the prefix disappears.
    EXPECT_EQ(Janela().titulo, "MARIA, Atenção !");
    EXPECT_EQ(Janela().textoOk, "&Sim");
    EXPECT_EQ(Janela().textoCancelar, "Não");
    EXPECT_TRUE(Janela().cancelarVisivel);
    EXPECT_FALSE(Janela().centralizada);

    // With false as the second argument the confirm button reads "&Ok" and the focus starts on
    // Cancelar. The fourth argument centres and highlights the window.
    EXPECT_FALSE(Pergunta("Confirme a operação.", false, "ignorada", true));
    EXPECT_EQ(Janela().textoOk, "&Ok");
    EXPECT_EQ(Janela().foco, JanelaPergunta::Foco::Cancelar);
    EXPECT_TRUE(Janela().centralizada);
    EXPECT_TRUE(Janela().destaque);

    DefineNomeOperadorTela({});
    EXPECT_TRUE(Pergunta("Continuar?"));
    EXPECT_EQ(Janela().titulo, "Atenção !");
}

// This exact message puts the focus on the neutral button, both in a plain warning and in a
// question.
TEST_F(Dialogos, CodigoNaoEncontradoFocaOBotaoNeutro) {
    MensagemAviso("Código não encontrado.");
    EXPECT_EQ(Janela().foco, JanelaPergunta::Foco::Neutro);
    interacao.respostas = {false};
    Pergunta("Código não encontrado.", false);
    EXPECT_EQ(Janela().foco, JanelaPergunta::Foco::Neutro);
}

// Up to six lines keep the default height 0. A seventh line sets an explicit height above 200, and
// CRLF breaks count as lines too, so ten lines grow the window further.
TEST_F(Dialogos, MensagemLongaAumentaAJanela) {
    MensagemAviso("1\n2\n3\n4\n5\n6");
    EXPECT_EQ(Janela().altura, 0);
    MensagemAviso("1\n2\n3\n4\n5\n6\n7");
    const int seteLinhas = Janela().altura;
    EXPECT_GT(seteLinhas, 200);
    MensagemAviso("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    EXPECT_GT(Janela().altura, seteLinhas);
}

// Consecutive calls accumulate their texts in order while the status stays visible. A call with
// false hides it.
TEST_F(Dialogos, ExibeStatusMostraEFecha) {
    ExibeStatus("Aguarde", "Enviando vendas...", true);
    EXPECT_TRUE(interacao.statusVisivel);
    ExibeStatus("Aguarde", "Recebendo produtos...", true);
    EXPECT_EQ(interacao.status, QStringList({"Enviando vendas...", "Recebendo produtos..."}));
    ExibeStatus({}, {}, false);
    EXPECT_FALSE(interacao.statusVisivel);
}

} // namespace
