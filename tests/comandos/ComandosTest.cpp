/*
 * Tests the checkout's command layer (ComandosCaixa, reached through TFCaixa) against a demo
 * database: rights guarded by a manager login, the login screen itself, refusals while a sale is
 * in progress, the daily administrator password, the footer clock and the integration and pre-sale
 * timers. Each modal screen is scripted by a callback stored under its class name in
 * ambiente.interacao.telas; the callback plays the user and returns the modal result, while
 * telasAbertas, janelas and Mensagens() record what was shown. Tests then press keys or call tick
 * methods and check the session, table counts and screen state.
 */
#include "AmbienteTeste.h"

#include "cash/TFLoginGerenteSupervisor.h"
#include "cash/TFrmFuncoes.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/TFSenhaDiaria.h"
#include "config/TFDataModule.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"

#include <QFile>

namespace {

using Direito = ComandosCaixa::Direito;

// Fixture shared by every test here: it seeds two operators, reloads the session and stubs the
// session-opening screen, so a test only has to script the screens it cares about.
class ComandosTeste : public TesteComDemo {
protected:
    void SetUp() override {
        GetSessao().Camadas = 2;
        // Manager (level G) whose only right is F9; the right-guard cases rely on F9 being SIM and
        // F10 being NAO for this login.
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_OPERADOR (ID, LOGIN, SENHA, NIVEL_AUTORIZACAO, F8, F9, F10, MFF8) "
                         "VALUES (50, 'chefe', 'chave', 'G', 'NAO', 'SIM', 'NAO', 'NAO')");
        // Supervisor (level S) with every right set to SIM, used to show that a right alone is not
        // enough when a manager is required.
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_OPERADOR (ID, LOGIN, SENHA, NIVEL_AUTORIZACAO, F8, F9, F10, MFF8) "
                         "VALUES (51, 'fiscal', 'olho', 'S', 'SIM', 'SIM', 'SIM', 'SIM')");
        // Runs after both inserts, so the session is loaded with the seeded operators already in
        // the table.
        GetSessao().PopulaObjetosPrincipais();
        // No session is open: the manager leaves the opening screen for later.
        ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    }

    // The manager login answers with these credentials (or is cancelled).
    void RespondeLogin(const QString& login, const QString& senha, bool confirma = true) {
        // The callback also asserts that the screen asks for level G, so every guarded command
        // exercised here must request a manager rather than a supervisor.
        ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [=](QObject& t) {
            auto& tela = static_cast<TFLoginGerenteSupervisor&>(t);
            EXPECT_EQ(tela.GerenteOuSupervisor, "G");
            if (!confirma) {
                tela.Cancela();
                return int(Tela::mrCancel);
            }
            tela.Login = login;
            tela.Senha = senha;
            tela.Confirma();
            // Returns whatever Confirma left as the modal result, so a failed login is reported
            // the same way the real screen reports it.
            return tela.ModalResult();
        };
    }
    // An empty optional cancels the screen; an empty string is typed and confirmed as an empty
    // password, which is a different path.
    void RespondeSenhaDiaria(std::optional<QString> senha) {
        ambiente.interacao.telas["TFSenhaDiaria"] = [=](QObject& t) {
            auto& tela = static_cast<TFSenhaDiaria&>(t);
            if (!senha) {
                tela.Cancela();
                return int(Tela::mrCancel);
            }
            tela.DefineSenha(*senha);
            tela.Confirma();
            return int(Tela::mrOk);
        };
    }
    QStringList Mensagens() const { return ambiente.interacao.Mensagens(); }
    ComandosCaixa& Comandos() { return caixa.Comandos(); }
    int Conta(const QString& tabela) {
        return ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM " + tabela).toInt();
    }

    // Built per test; Comandos() hands out its command object, so state set through either is
    // shared.
    TFCaixa caixa;
};

// ------------------------------------------------------------------ rights

struct CasoDireito {
    const char* nome;
    // Value copied into the session's F9 right before the guard runs.
    QString direitoOperador;
    QString login, senha;
    // False makes the scripted login cancel instead of confirming.
    bool confirma;
    // Expected return of GuardaDeDireito.
    bool executa;
    // Expected messages, in the order they were shown.
    QStringList mensagens;
};

class GuardaDeDireito : public ComandosTeste, public ::testing::WithParamInterface<CasoDireito> {};

const char* const SemPrivilegio = "Você não tem privilégios para executar essa Função";

// Traces: OperadorComDireito needs no login; GerenteComDireito shows the refusal, then the
// manager's own F9 SIM lets the command run; SupervisorNaoEGerente fails because the screen asks
// for level G; LoginCancelado stops after the refusal with no second message.
TEST_P(GuardaDeDireito, OperadorOuGerenteComODireito) {
    const CasoDireito& caso = GetParam();
    GetSessao().F9 = caso.direitoOperador;
    RespondeLogin(caso.login, caso.senha, caso.confirma);
    EXPECT_EQ(Comandos().GuardaDeDireito(Direito::F9), caso.executa);
    EXPECT_EQ(Mensagens(), caso.mensagens);
    // The login screen opens exactly once whenever the operator's own right is anything other than
    // "SIM", including the lower-case value in SenhaErrada.
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), caso.direitoOperador == "SIM" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    F9, GuardaDeDireito,
    ::testing::Values(CasoDireito{"OperadorComDireito", "SIM", "", "", true, true, {}},
                      CasoDireito{"GerenteComDireito", "NAO", "chefe", "chave", true, true, {SemPrivilegio}},
                      CasoDireito{"SenhaErrada",
                                  "nao",
                                  "gerente",
                                  "errada",
                                  true,
                                  false,
                                  {SemPrivilegio, "Supervisor - dados incorretos."}},
                      CasoDireito{"SupervisorNaoEGerente",
                                  "NAO",
                                  "fiscal",
                                  "olho",
                                  true,
                                  false,
                                  {SemPrivilegio, "Supervisor - dados incorretos."}},
                      CasoDireito{"LoginCancelado", "NAO", "", "", false, false, {SemPrivilegio}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A correct manager login still fails when that manager's own F10 is NAO, giving a second refusal
// message after the first.
TEST_F(ComandosTeste, GerenteSemODireitoNaoExecuta) {
    GetSessao().F10 = "NAO";
    RespondeLogin("chefe", "chave"); // manager, F10 "NAO"
    EXPECT_FALSE(Comandos().GuardaDeDireito(Direito::F10));
    EXPECT_EQ(Mensagens(), QStringList({SemPrivilegio, SemPrivilegio}));
    // The window title is compared exactly, capitals and trailing dots included.
    EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Aviso do Sistema...");
}

// First half: F10 is guarded, so with the right denied only the login screen opens. Second half:
// with F10 SIM the discount screen is stubbed and no login is asked for.
TEST_F(ComandosTeste, TeclaGuardadaSoAbreOComandoAutorizado) {
    GetSessao().F10 = "NAO";
    RespondeLogin("chefe", "chave");
    caixa.TeclaPressionada(Qt::Key_F10, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFLoginGerenteSupervisor"}));

    ambiente.interacao.telasAbertas.clear();
    GetSessao().F10 = "SIM";
    ambiente.interacao.telas["TFDescontoAcrescimo"] = [](QObject&) { return int(Tela::mrCancel); };
    caixa.TeclaPressionada(Qt::Key_F10, Qt::NoModifier);
    EXPECT_FALSE(ambiente.interacao.telasAbertas.contains("TFLoginGerenteSupervisor"));
}

// While the sale controls are disabled, F12 and F2 report the key as not handled and show no
// window at all.
TEST_F(ComandosTeste, TeclasSoComOsControlesDaVendaHabilitados) {
    caixa.HabilitaControlesVenda(false);
    EXPECT_FALSE(caixa.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_FALSE(caixa.TeclaPressionada(Qt::Key_F2, Qt::NoModifier));
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

// ------------------------------------------------------------------ manager login

struct CasoLogin {
    const char* nome;
    // An empty level means any manager or supervisor is accepted.
    QString nivelExigido, login, senha;
    bool ok;
};

class LoginGerente : public ComandosTeste, public ::testing::WithParamInterface<CasoLogin> {};

// Drives the login screen directly, without the checkout, to check the level and password rules.
TEST_P(LoginGerente, NivelExigido) {
    const CasoLogin& caso = GetParam();
    TFLoginGerenteSupervisor login;
    login.GerenteOuSupervisor = caso.nivelExigido;
    login.FormShow();
    // FormShow fills the list of logins, which must include the manager seeded by the fixture.
    EXPECT_TRUE(login.Logins.contains("chefe"));
    login.Login = caso.login;
    login.Senha = caso.senha;
    login.Confirma();
    EXPECT_EQ(login.LoginOK, caso.ok);
    // Confirm closes with mrOk even when the login fails; LoginOK alone tells the outcome.
    EXPECT_EQ(login.ModalResult(), Tela::mrOk);
    // The typed password is cleared after every confirmation, successful or not.
    EXPECT_TRUE(login.Senha.isEmpty());
}

// SenhaErrada shows the password is compared with case: the upper-case form of the manager's
// password is refused. The last case shows a login made of SQL syntax is refused like any unknown
// login.
INSTANTIATE_TEST_SUITE_P(Niveis, LoginGerente,
                         ::testing::Values(CasoLogin{"Gerente", "G", "chefe", "chave", true},
                                           CasoLogin{"SupervisorPedindoGerente", "G", "fiscal", "olho",
                                                     false},
                                           CasoLogin{"SupervisorSemNivel", "", "fiscal", "olho", true},
                                           CasoLogin{"OperadorSemNivel", "", "caixa", "", false},
                                           CasoLogin{"SenhaErrada", "", "chefe", "CHAVE", false},
                                           CasoLogin{"LoginInexistente", "", "' OR 1=1 --", "x", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Confirm without FormShow or a level still checks the credentials and copies the manager's rights
// from the row seeded in SetUp: F9 SIM, F10 NAO.
TEST_F(ComandosTeste, LoginDevolveAsPermissoesDoGerente) {
    TFLoginGerenteSupervisor login;
    login.Login = "chefe";
    login.Senha = "chave";
    login.Confirma();
    EXPECT_EQ(login.Permissoes.F9, "SIM");
    EXPECT_EQ(login.Permissoes.F10, "NAO");
    // Escape is reported as handled, clears LoginOK and closes with mrCancel.
    EXPECT_TRUE(login.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(login.LoginOK);
    EXPECT_EQ(login.ModalResult(), Tela::mrCancel);
}

// ------------------------------------------------------------------ menus and refusals

void AdicionaItem(TFCaixa& caixa) {
    // One item with only a code is enough to make the item list non-empty.
    TItemLista item;
    item.CODIGO = "1";
    caixa.cdsProd.Adiciona(item);
}

// With an item on screen, F2 and F11 each show the same single refusal and open no screen; the
// loop clears the windows so each key is counted alone.
TEST_F(ComandosTeste, FuncoesRecusadasComItensNaTela) {
    AdicionaItem(caixa);
    for (int tecla : {Qt::Key_F2, Qt::Key_F11}) {
        ambiente.interacao.janelas.clear();
        caixa.TeclaPressionada(tecla, Qt::NoModifier);
        ASSERT_EQ(ambiente.interacao.janelas.size(), 1u) << tecla;
        EXPECT_EQ(ambiente.interacao.janelas[0].mensagem,
                  "Não é permitido acessar esta função com uma venda em andamento");
        EXPECT_EQ(ambiente.interacao.janelas[0].titulo, "Aviso do sistema");
    }
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());
}

// The status alone, with no item in the list, is enough to refuse F2 and F3, with a red title.
TEST_F(ComandosTeste, MenusRecusadosComVendaEmAndamento) {
    GetSessao().StatusCaixa = scVendaEmAndamento;
    for (int tecla : {Qt::Key_F2, Qt::Key_F3}) {
        ambiente.interacao.janelas.clear();
        caixa.TeclaPressionada(tecla, Qt::NoModifier);
        ASSERT_EQ(ambiente.interacao.janelas.size(), 1u) << tecla;
        EXPECT_EQ(ambiente.interacao.janelas[0].mensagem, "Existe uma venda em andamento.");
        EXPECT_TRUE(ambiente.interacao.janelas[0].tituloVermelho);
    }
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());
}

// A failed manager login from F2 must undo everything done for the menu: MenuAberto back to snNao,
// sale controls enabled and the message label restored to the text that was there before.
TEST_F(ComandosTeste, MenuPrincipalPedeGerenteEVoltaAoNormal) {
    RespondeLogin("gerente", "errada");
    caixa.UltimaMensagem = "Caixa Livre";
    caixa.TeclaPressionada(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas.first(), "TFLoginGerenteSupervisor");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Gerente - dados incorretos.");
    EXPECT_EQ(GetSessao().MenuAberto, snNao);
    EXPECT_TRUE(caixa.ControlesVendaHabilitados);
    EXPECT_EQ(caixa.labelMensagens, "Caixa Livre");
}

// The callback checks MenuAberto is snSim while the functions menu is open; once it closes the
// flag is reset and focus returns to the code field.
TEST_F(ComandosTeste, MenuPrincipalComGerenteAbreOMenuDeFuncoes) {
    RespondeLogin("chefe", "chave");
    ambiente.interacao.telas["TFrmFuncoes"] = [](QObject& t) {
        EXPECT_EQ(GetSessao().MenuAberto, snSim);
        static_cast<Tela&>(t).Fecha(Tela::mrCancel);
        return int(Tela::mrCancel);
    };
    caixa.TeclaPressionada(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFLoginGerenteSupervisor", "TFrmFuncoes"}));
    EXPECT_EQ(GetSessao().MenuAberto, snNao);
    EXPECT_EQ(caixa.Foco(), "editCodigo");
}

// "Abrir Gaveta" in the main menu opens the drawer through the receipt printer, as Ctrl+G does;
// a checkout without a drawer says so.
TEST_F(ComandosTeste, AbrirGavetaDoMenuPrincipal) {
    TParametrosSistema& p = ParametrosSistema();
    p.UsaGaveta = "SIM";
    p.ModeloGaveta = "ppEscPosEpson";
    p.VelocidadeGaveta = "9600";
    const QString cupom = ambiente.Pasta() + "cupom.bin";
    // Points the receipt printer at a file, so the bytes sent to open the drawer can be read back.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA=?", {"file:" + cupom});
    RespondeLogin("chefe", "chave");
    ambiente.interacao.telas["TFrmFuncoes"] = [](QObject& t) {
        auto& menu = static_cast<TFrmFuncoes&>(t);
        // F5 in the functions menu is the drawer entry; Sair closes the menu so the F2 call
        // returns.
        menu.Executa(Qt::Key_F5);
        menu.Sair();
        return int(Tela::mrCancel);
    };
    caixa.TeclaPressionada(Qt::Key_F2, Qt::NoModifier);
    QFile arquivo(cupom);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Checks that this exact byte sequence reached the printer output.
    EXPECT_TRUE(arquivo.readAll().contains(QByteArray("\x1b\x70\x00", 3)));

    // Second half: with the drawer disabled, a menu built on its own shows the warning instead of
    // printing.
    p.UsaGaveta = "NAO";
    TFrmFuncoes menu;
    menu.Executa(Qt::Key_F5);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Este caixa não tem gaveta configurada (\"Usa\" da gaveta em Balanca.ini).");
}

// F4 opens the status screen only for the demo store's fiscal application; once APLICACAO is NFCE,
// F4 shows one window and opens no screen, so telasAbertas still holds just the first entry.
TEST_F(ComandosTeste, StatusPelaAplicacaoFiscal) {
    ambiente.interacao.telas["TFStatusOperacional"] = [](QObject&) { return int(Tela::mrCancel); };
    caixa.TeclaPressionada(Qt::Key_F4, Qt::NoModifier); // the demo store issues CF-e through a SAT
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFStatusOperacional"}));

    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET APLICACAO='NFCE'");
    caixa.TeclaPressionada(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), 1);
    EXPECT_EQ(ambiente.interacao.janelas.size(), 1u);
}

// An open session row exists before FormShow, so the movement timer starts; its first tick stops
// the timer and asks for confirmation.
TEST_F(ComandosTeste, MovimentoAbertoNoInicioPedeConfirmacao) {
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
        "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (70, 1, 50, 1, 1, '2026-03-05', "
        "'08:00:00', 'A')");
    ambiente.interacao.telas["TFMovimentoAberto"] = [](QObject&) { return int(Tela::mrCancel); };
    caixa.FormShow();
    EXPECT_TRUE(Comandos().TimerMovimentoAtivo());
    Comandos().TickMovimentoAberto();
    EXPECT_FALSE(Comandos().TimerMovimentoAtivo());
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFMovimentoAberto"}));
    // Cancelling the confirmation sets a modal result on the checkout, closing it.
    EXPECT_NE(caixa.ModalResult(), Tela::mrNone); // cancelled: the program ends
}

// With no open session, the tick only stops the timer; the one screen seen is the opening screen
// stubbed in SetUp.
TEST_F(ComandosTeste, SemMovimentoAbertoOTimerSoSeDesliga) {
    caixa.FormShow();
    Comandos().TickMovimentoAberto();
    EXPECT_FALSE(Comandos().TimerMovimentoAtivo());
    // only the opening the idle screen offers, no confirmation
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFIniciaMovimento"}));
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);
}

// A session the manager opens from the menu before the timer's tick is not confirmed again.
TEST_F(ComandosTeste, MovimentoAbertoDepoisDaPartidaNaoPedeConfirmacao) {
    caixa.FormShow();
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
        "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (70, 1, 1, 1, 1, '2026-03-05', "
        "'08:00:00', 'A')");
    GetSessao().PopulaObjetosPrincipais();
    ASSERT_TRUE(GetSessao().Movimento);
    // The session opened after FormShow is already loaded, yet the tick shows no confirmation and
    // the checkout stays open.
    Comandos().TickMovimentoAberto();
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFIniciaMovimento"}));
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);
}

// With MenuAberto already snSim, F2 and F3 open no screen.
TEST_F(ComandosTeste, MenuJaAbertoNaoAbreOutro) {
    GetSessao().MenuAberto = snSim;
    caixa.TeclaPressionada(Qt::Key_F2, Qt::NoModifier);
    caixa.TeclaPressionada(Qt::Key_F3, Qt::NoModifier);
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());
}

// Cancelling the operations menu loads no sale and leaves the sale controls enabled.
TEST_F(ComandosTeste, MenuOperacoesCarregaNadaQuandoCancelado) {
    ambiente.interacao.telas["TFrmOperacoes"] = [](QObject&) { return int(Tela::mrCancel); };
    caixa.TeclaPressionada(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFrmOperacoes"}));
    EXPECT_TRUE(caixa.ControlesVendaHabilitados);
    EXPECT_FALSE(GetSessao().VendaAtual);
}

// F12 with an item in the list is refused with a message and does not close the checkout.
TEST_F(ComandosTeste, SairDoSistema) {
    AdicionaItem(caixa);
    caixa.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Existe uma venda em andamento.");
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);

    caixa.cdsProd.Limpa();
    // Scripted answers to the two exit questions: the first F12 is answered no and stays open, the
    // second is answered yes and closes with mrOk.
    ambiente.interacao.respostas = {false, true};
    caixa.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);
    caixa.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Sair do Sistema");
    EXPECT_EQ(caixa.ModalResult(), Tela::mrOk);
}

// ------------------------------------------------------------------ administrator menu

TEST_F(ComandosTeste, SenhaDiariaErradaOuVaziaNaoApagaNada) {
    FDataModule().SenhaADM = "ADM503";
    const int produtos = Conta("PRODUTO");
    ASSERT_GT(produtos, 0);
    // Three failed attempts: a wrong password, an empty one and a cancelled screen.
    for (const std::optional<QString>& senha :
         {std::optional<QString>("adm504"), std::optional<QString>(""), std::optional<QString>()}) {
        RespondeSenhaDiaria(senha);
        Comandos().MenuAdministrador(ComandosCaixa::EntradaAdministrador::ApagarCadastros);
    }
    // Only the wrong password shows a message; the empty and cancelled attempts end silently, and
    // no product is deleted by any of them.
    EXPECT_EQ(Mensagens(), QStringList({"Senha diária informada errada"}));
    EXPECT_TRUE(ambiente.interacao.janelas[0].tituloVermelho);
    EXPECT_EQ(Conta("PRODUTO"), produtos);
}

TEST_F(ComandosTeste, SenhaDiariaCertaApagaOsCadastros) {
    FDataModule().SenhaADM = "ADM503";
    // Accepted although the stored password is upper case, so this comparison ignores case, unlike
    // the manager login.
    RespondeSenhaDiaria("adm503"); // typed in lower case
    Comandos().MenuAdministrador(ComandosCaixa::EntradaAdministrador::ApagarOperadores);
    // ApagarOperadores empties only the operator table; products stay.
    EXPECT_EQ(Conta("NFCE_OPERADOR"), 0);
    EXPECT_GT(Conta("PRODUTO"), 0);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Dados apagados com sucesso");
}

// The settings open only after the day's administrator password, asked once, from
// Ctrl+D as from the administrator menu.
TEST_F(ComandosTeste, ConfiguracoesSoComASenhaDiaria) {
    FDataModule().SenhaADM = "ADM503";
    int configuracoes = 0;
    ambiente.interacao.telas["TFrmConfiguracoes"] = [&configuracoes](QObject&) {
        ++configuracoes;
        return int(Tela::mrCancel);
    };
    // Enabled first because checkout keys are ignored while the sale controls are disabled, as
    // TeclasSoComOsControlesDaVendaHabilitados shows.
    caixa.HabilitaControlesVenda(true);
    const auto porCtrlD = [this] { Comandos().TeclaPressionada(Qt::Key_D, Qt::ControlModifier); };
    const auto peloMenu = [this] {
        Comandos().MenuAdministrador(ComandosCaixa::EntradaAdministrador::ConfiguracoesPDV);
    };
    // Both paths run the same sequence: three failed passwords, then the right one, so four
    // password screens and one settings screen are expected for each.
    for (const auto& abre : {std::function<void()>(porCtrlD), std::function<void()>(peloMenu)}) {
        ambiente.interacao.telasAbertas.clear();
        for (const std::optional<QString>& senha :
             {std::optional<QString>("adm504"), std::optional<QString>(""), std::optional<QString>()}) {
            RespondeSenhaDiaria(senha);
            abre();
        }
        EXPECT_EQ(configuracoes, 0);
        RespondeSenhaDiaria("adm503");
        abre();
        EXPECT_EQ(configuracoes, 1);
        EXPECT_EQ(ambiente.interacao.telasAbertas.count("TFSenhaDiaria"), 4);
        // Reset so the second path is counted from zero.
        configuracoes = 0;
    }
}

TEST_F(ComandosTeste, SenhaDiariaTemNoMaximoVinteCaracteres) {
    TFSenhaDiaria tela;
    // Twenty-five characters are cut to the first twenty.
    tela.DefineSenha(QString(25, 'A'));
    EXPECT_EQ(tela.Senha.size(), 20);
}

// ------------------------------------------------------------------ footer and timers

TEST_F(ComandosTeste, DataComemorativa) {
    // Fixed dates return their names; the loop over the whole year counts days whose text is
    // empty.
    EXPECT_EQ(ComandosCaixa::TextoDataComemorativa(QDate(2026, 1, 1)), "Confraternização Universal");
    EXPECT_EQ(ComandosCaixa::TextoDataComemorativa(QDate(2026, 4, 1)), "Dia da Mentira");
    int semEntrada = 0;
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        semEntrada += ComandosCaixa::TextoDataComemorativa(d).isEmpty();
    EXPECT_GT(semEntrada, 0); // days without an entry show nothing
}

TEST_F(ComandosTeste, RodapeMostraHoraEDataPorExtenso) {
    // The test clock is fixed, so the labels are predictable.
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    Comandos().AtualizaRelogio();
    EXPECT_EQ(caixa.labelHora, "14:07:09");
    // Weekday and month are written out in Portuguese, and the text ends with a space.
    EXPECT_EQ(caixa.labelData, "quinta-feira, 05 de março de 2026 ");
}

// The clock starts two seconds before three o'clock: the first tick does not exit, the tick after
// two more seconds closes the checkout with mrOk and stops both the clock and integration timers.
TEST_F(ComandosTeste, SaidaNoturnaAsTresHoras) {
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(2, 59, 58)));
    caixa.FormShow();
    Comandos().TickRelogio();
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);
    ambiente.relogio.Avanca(2);
    Comandos().TickRelogio();
    EXPECT_EQ(caixa.ModalResult(), Tela::mrOk);
    EXPECT_FALSE(Comandos().RelogioAtivo());
    EXPECT_FALSE(Comandos().TimerIntegracaoAtivo());
}

// Starting 100 ms before three and advancing two seconds, the tick arrives at 03:00:01 and still
// triggers the exit.
TEST_F(ComandosTeste, SaidaNoturnaMesmoComOTickAtrasado) {
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(2, 59, 59, 900)));
    caixa.FormShow();
    ambiente.relogio.Avanca(2); // the tick of 03:00:00 came late, at 03:00:01
    Comandos().TickRelogio();
    EXPECT_EQ(caixa.ModalResult(), Tela::mrOk);
}

// Starting just after three and advancing an hour, the tick at 04:00:01 does not exit.
TEST_F(ComandosTeste, SemSaidaNoturnaForaDaHora) {
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(3, 0, 1)));
    caixa.FormShow();
    ambiente.relogio.Avanca(3600);
    Comandos().TickRelogio();
    EXPECT_EQ(caixa.ModalResult(), Tela::mrNone);
}

// After FormShow the counter reads 30, yet the integration runs on the 25th tick, once, and its
// timer stops until IntegracaoConcluida restarts it; ten more ticks then give the second run.
TEST_F(ComandosTeste, ContagemDaIntegracao) {
    int execucoes = 0;
    Comandos().IniciaIntegracao = [&] { ++execucoes; };
    caixa.FormShow();
    EXPECT_EQ(Comandos().SegundosIntegracao(), 30);
    for (int i = 0; i < 24; ++i)
        Comandos().TickIntegracao();
    EXPECT_EQ(execucoes, 0);
    Comandos().TickIntegracao(); // 25 s after showing
    EXPECT_EQ(execucoes, 1);
    EXPECT_FALSE(Comandos().TimerIntegracaoAtivo());

    Comandos().EstadoIntegracao("Integração concluída");
    Comandos().IntegracaoConcluida();
    EXPECT_TRUE(Comandos().TimerIntegracaoAtivo());
    EXPECT_EQ(caixa.labelIntegracao, "Integração concluída");
    for (int i = 0; i < 10; ++i)
        Comandos().TickIntegracao();
    EXPECT_EQ(execucoes, 2); // 10 s after the previous run ended

    // Clicking the status label repeats the last status text as a message.
    Comandos().ClicaIntegracao();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Integração concluída");
}

// With DAVAUTO NAO the pre-sale timer is not started, but the counter is still read from DAVTEMPO:
// 00:00:03 gives 3, three ticks load no sale and the counter is read again as 3.
TEST_F(ComandosTeste, PreVendaSemDavAutoSoContaOTempo) {
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET DAVAUTO='NAO', DAVTEMPO='00:00:03'");
    ParametrosSistema().DAVAUTO = "NAO";
    ParametrosSistema().TiposPagamentoDAV = "1,2";
    caixa.FormShow();
    EXPECT_FALSE(Comandos().TimerPreVendaAtivo());
    EXPECT_EQ(Comandos().SegundosPreVenda(), 3);
    for (int i = 0; i < 3; ++i)
        Comandos().TickPreVenda();
    EXPECT_FALSE(GetSessao().VendaAtual);
    EXPECT_EQ(Comandos().SegundosPreVenda(), 3); // read again after reaching zero
}

TEST_F(ComandosTeste, TempoDaPreVendaIlegivelViraCincoSegundos) {
    // A DAVTEMPO that cannot be read as a time falls back to 5 seconds.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET DAVTEMPO='cinco'");
    caixa.FormShow();
    EXPECT_EQ(Comandos().SegundosPreVenda(), 5);
}

} // namespace

namespace {

// Paid pre-sales finalised by the timer, with a cash session open.
class PreVendaAutomatica : public ComandosTeste {
protected:
    // Adds an open session, automatic pre-sales every second accepting payment type 1, and both
    // delays set to zero.
    void SetUp() override {
        ComandosTeste::SetUp();
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
            "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 1, 2, 1, 1, '2026-03-05', "
            "'08:00:00', 'A')");
        ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET DAVAUTO='SIM', DAVTEMPO='00:00:01'");
        GetSessao().PopulaObjetosPrincipais();
        GetSessao().StatusCaixa = scAberto;
        ParametrosSistema().DAVAUTO = "SIM";
        ParametrosSistema().TiposPagamentoDAV = "1";
        Comandos().EsperaCarregaPreVendaMs = Comandos().EsperaEntrePreVendasMs = 0;
    }
    // Ticks until the countdown reaches zero and the pre-sales are processed.
    void Processa() {
        while (Comandos().SegundosPreVenda() > 1)
            Comandos().TickPreVenda();
        Comandos().TickPreVenda();
    }
    // Reads one column of the payments recorded for the invoice of pre-sale number 1.
    QVariant Pagamento(const QString& coluna) {
        return ambiente.Valor(ambiente.Local(),
                              "SELECT " + coluna +
                                  " FROM NFE_FORMA_PAGAMENTO P INNER JOIN NFE_CABECALHO C ON "
                                  "C.ID=P.ID_NFE_CABECALHO WHERE C.NPV='1'");
    }
};

TEST_F(PreVendaAutomatica, GravaOsPagamentosDaPreVendaEVoltaAContar) {
    ambiente.Executa(ambiente.Balcao(),
                     "INSERT INTO TBTIPOPAGTOPV (NPV, IDFORMA, VALOR) VALUES (1, 1, 49.709)");
    Processa();
    // 49.709 becomes 49.70, so the value is cut, not rounded, which would give 49.71.
    EXPECT_DOUBLE_EQ(Pagamento("P.VALOR").toDouble(), 49.70); // cut to the value decimals
    // Payment form 1 is written as the two-digit code 01.
    EXPECT_EQ(Pagamento("P.FORMA").toString(), "01");
    EXPECT_EQ(Pagamento("P.ESTORNO").toString(), "N");
    EXPECT_EQ(Pagamento("P.ID_NFCE_TIPO_PAGAMENTO").toInt(), 1);
    EXPECT_EQ(Pagamento("COUNT(*)").toInt(), 1);
    EXPECT_TRUE(Comandos().TimerPreVendaAtivo());
    // After processing the countdown restarts at one second with the timer still running.
    EXPECT_EQ(Comandos().SegundosPreVenda(), 1);
}

// Form 90 maps to no known payment type, so nothing is written and the pre-sale stays loaded as
// the current sale.
TEST_F(PreVendaAutomatica, PagamentoSemTipoConhecidoFicaNaTela) {
    ambiente.Executa(ambiente.Balcao(),
                     "INSERT INTO TBFORMAPGTO (ID, DESCRICAO) VALUES (90, 'VALE DA CASA')");
    ambiente.Executa(ambiente.Balcao(),
                     "INSERT INTO TBTIPOPAGTOPV (NPV, IDFORMA, VALOR) VALUES (1, 90, 49.70)");
    Processa();
    ASSERT_TRUE(GetSessao().VendaAtual); // waits for the operator
    EXPECT_EQ(GetSessao().VendaAtual->Npv, "1");
    EXPECT_EQ(Pagamento("COUNT(*)").toInt(), 0);
    // While a sale is in memory, a further tick loads no other pre-sale.
    Comandos().TickPreVenda(); // a sale in memory: nothing else is loaded
    EXPECT_EQ(GetSessao().VendaAtual->Npv, "1");
}

} // namespace
