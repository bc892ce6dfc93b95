/*
 * Tests the Qt question window and the modal screens by scheduling a key press or click that runs
 * once the modal window's event loop is up. QuandoAbrir queues a zero-delay timer before the
 * blocking call, either ExibePergunta or AbreTelaModal. That call's event loop then fires the
 * callback on whatever modal widget is active. Tecla delivers a single key press synchronously.
 * TesteTelas registers the screens before each test, and the checks read widgets by object name
 * and the messages and prompts recorded by the test environment.
 */
#include "gui/app/InteracaoQt.h"
#include "AmbienteTeste.h"
#include "checkout/TFCaixa.h"
#include "config/TFConfigConexao.h"
#include "gui/app/TFrmPergunta.h"
#include "gui/app/Telas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `acao` on the modal window once it is up.
void QuandoAbrir(std::function<void(QWidget&)> acao) {
    // A zero-delay timer only fires once an event loop runs, so QuandoAbrir must come before the
    // call that opens and blocks on the modal window. The lambda captures acao by value because
    // QuandoAbrir has already returned when it fires.
    QTimer::singleShot(0, [acao] {
        QWidget* janela = QApplication::activeModalWidget();
        // With no modal window up, the assertion fails and returns from this lambda without
        // running acao.
        ASSERT_NE(janela, nullptr);
        acao(*janela);
    });
}

void Tecla(QWidget& janela, int tecla) {
    // Only a press is sent, with no release and no text, so the event reaches handlers that look
    // at the key code alone.
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(&janela, &aperta);
}

} // namespace

TEST(TFrmPergunta, PintaAJanelaDescrita) {
    JanelaPergunta j;
    j.titulo = "Aviso do sistema";
    j.mensagem = "Falha na Conexão!";
    j.textoOk = "&Ok";
    j.cancelarVisivel = false;
    j.tituloVermelho = true;
    j.destaque = true;
    TFrmPergunta erro(j);
    // The red title is detected by its colour in the label's stylesheet. tituloVermelho asks for
    // it here, and the second window keeps the default, so the colour must be absent there.
    EXPECT_TRUE(erro.findChild<QLabel*>("tituloPergunta")->styleSheet().contains("#c0392b"));
    const QFont fonte = erro.findChild<QLabel*>("mensagemPergunta")->font();
    EXPECT_EQ(fonte.family(), "Arial");
    EXPECT_EQ(fonte.pointSize(), 11);
    EXPECT_TRUE(erro.findChild<QPushButton*>("botaoCancelar")->isHidden());

    JanelaPergunta p;
    p.mensagem = "Tem Certeza Que Deseja Sair do Sistema?";
    p.foco = JanelaPergunta::Foco::Neutro;
    TFrmPergunta pergunta(p);
    EXPECT_FALSE(pergunta.findChild<QLabel*>("tituloPergunta")->styleSheet().contains("#c0392b"));
    EXPECT_FALSE(pergunta.findChild<QPushButton*>("botaoCancelar")->isHidden());
    // With focus Neutro, Ok is not the default button, so Enter is not routed to it automatically.
    EXPECT_FALSE(pergunta.findChild<QPushButton*>("botaoOk")->isDefault());
}

TEST(TFrmPergunta, EnterRespondeOBotaoEmFoco) {
    InteracaoQt interacao;
    JanelaPergunta p;
    p.mensagem = "Confirma?";
    // Each case pairs the button given focus with the answer Enter must produce: Ok yields true
    // and Cancelar yields false.
    const struct {
        JanelaPergunta::Foco foco;
        bool resposta;
    } casos[] = {{JanelaPergunta::Foco::Ok, true}, {JanelaPergunta::Foco::Cancelar, false}};
    for (const auto& c : casos) {
        p.foco = c.foco;
        // The timer is scheduled again on each pass because a single-shot timer fires only once.
        QuandoAbrir([](QWidget& janela) { Tecla(janela, Qt::Key_Return); });
        EXPECT_EQ(interacao.ExibePergunta(p), c.resposta);
    }
}

TEST(TFrmPergunta, EscapeRespondeCancelar) {
    InteracaoQt interacao;
    JanelaPergunta p;
    p.mensagem = "Confirma?";
    QuandoAbrir([](QWidget& janela) { Tecla(janela, Qt::Key_Escape); });
    EXPECT_FALSE(interacao.ExibePergunta(p));
    // A click on botaoOk must answer true, so the false from Esc comes from the key and not from
    // the window always refusing.
    QuandoAbrir([](QWidget& janela) { janela.findChild<QPushButton*>("botaoOk")->click(); });
    EXPECT_TRUE(interacao.ExibePergunta(p));
}

class TesteTelas : public TesteComBanco {
protected:
    // Registering before each test lets AbreTelaModal find a window for each screen type.
    void SetUp() override { RegistraTelas(); }
    InteracaoQt qt;
};

TEST_F(TesteTelas, TelaSemJanelaRegistradaEUmErro) {
    Tela qualquer;
    // A bare Tela has no registered window, so AbreTelaModal throws instead of opening anything.
    EXPECT_THROW(qt.AbreTelaModal(qualquer), std::logic_error);
}

TEST_F(TesteTelas, ConfiguracaoDeConexaoAbreLigadaAoModelo) {
    TFConfigConexao tela;
    // FormShow runs on the model before the window opens, so the window shows what it loaded.
    tela.FormShow();
    QuandoAbrir([&](QWidget& janela) {
        EXPECT_EQ(janela.windowTitle(), "Configuração de Conexão  ao Banco de Dados");
        EXPECT_FALSE(janela.findChild<QLineEdit*>("Servidor0")->isEnabled()); // Local: embedded
        EXPECT_EQ(janela.findChild<QLineEdit*>("Banco0")->text(), ambiente.CaminhoLocal());
        EXPECT_FALSE(janela.findChild<QPushButton*>("btnConfirma")->isEnabled());
        janela.findChild<QPushButton*>("Testar0")->click();
        // The click is handled synchronously, so Confirm, which is disabled until the connection
        // test succeeds, is enabled right after it.
        EXPECT_TRUE(janela.findChild<QPushButton*>("btnConfirma")->isEnabled());
        Tecla(janela, Qt::Key_Escape);
    });
    EXPECT_EQ(qt.AbreTelaModal(tela), Tela::mrCancel);
    // The success message went to the environment's interaction record and not to a real message
    // box, so it can be read after the window closes.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Conexão realizada com sucesso!");
}

TEST_F(TesteTelas, TelaDeVendaSaiComF12Confirmado) {
    qputenv("PDV_JANELA", "1");
    // The open-session screen is answered with cancel without any window opening.
    ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    TFCaixa caixa;
    caixa.FormShow(); // with no SAT library here, showing the screen also shows the fiscal notices
    // The windows recorded so far include the notices raised by FormShow, so the later count adds
    // only the F12 prompts.
    const size_t avisosAoMostrar = ambiente.interacao.janelas.size();
    // Queued answers are consumed in order: the first F12 question gets "no" and the second gets
    // "yes".
    ambiente.interacao.respostas = {false, true};
    QuandoAbrir([&](QWidget& janela) {
        EXPECT_TRUE(janela.findChild<QLabel*>("labelComputador")->text().startsWith("Computador: "));
        EXPECT_EQ(janela.findChild<QLabel*>("labelTotalGeral")->text(), "0,00");
        Tecla(janela, Qt::Key_Escape); // not a way out
        Tecla(janela, Qt::Key_F12);    // answered "no"
        EXPECT_TRUE(janela.isVisible());
        Tecla(janela, Qt::Key_F12); // answered "yes"
    });
    EXPECT_EQ(qt.AbreTelaModal(caixa), Tela::mrOk);
    // Exactly two prompts were added, one per F12, and the last one is the exit question.
    EXPECT_EQ(ambiente.interacao.janelas.size(), avisosAoMostrar + 2);
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Sair do Sistema");
}
