/*
 * Tests the start-up sequence in a scripted test environment. Screens are answered by callbacks in
 * ambiente.interacao.telas, keyed by class name. Inicio records the splash messages and the
 * taskbar show/hide calls. The cases cover a normal start up to the sale screen, a broken
 * connection file that leads to the settings screen, a second instance, creation of a demo
 * installation, and e-mail setup from the back-office parameters. Some cases call Executa and
 * others Prepara; both return an Inicializacao::Resultado.
 */
#include "app/Inicializacao.h"
#include "AmbienteTeste.h"
#include "app/InstalacaoDemo.h"
#include "app/InstanciaUnica.h"
#include "app/TFSplash.h"
#include "checkout/TFCaixa.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/Segredo.h"
#include "config/TFConfigConexao.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Replaces the whole content of the file.
void Grava(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

// Start-up with the window hooks recorded and the splash pauses skipped.
struct Inicio {
    Inicializacao inicializacao;
    // The distinct splash messages in order; consecutive repeats are dropped.
    QStringList mensagensSplash;
    // One entry per call to the taskbar hook; true means shown.
    QList<bool> barraTarefas;

    explicit Inicio(AmbienteTeste& ambiente) {
        inicializacao.SemPausas = true;
        inicializacao.MostraSplash = [this](TFSplash& s) {
            // Each Alterada signal of the splash records its current message if it differs from
            // the last one recorded.
            QObject::connect(&s, &TFSplash::Alterada, [this, &s] {
                if (mensagensSplash.isEmpty() || mensagensSplash.last() != s.lbMensagem())
                    mensagensSplash << s.lbMensagem();
            });
        };
        ambiente.contexto->BarraTarefas = [this](bool exibe) { barraTarefas << exibe; };
    }
};

} // namespace

class TesteInicio : public ::testing::Test {
protected:
    AmbienteTeste ambiente{AmbienteTeste::Dados::Vazio, false};
    // Declared after `ambiente`, so it is built with the environment's folder.
    InstanciaUnica instancia{ambiente.Pasta()};
};

TEST_F(TesteInicio, SobeAteATelaDeVendaComOsParametrosCarregados) {
    Inicio inicio(ambiente);
    // Cancelling the session-opening screen lets start-up go on to TFCaixa.
    ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    ambiente.interacao.telas["TFCaixa"] = [&](QObject& tela) {
        auto& caixa = static_cast<TFCaixa&>(tela);
        EXPECT_TRUE(FDataModuleConexao().Conexao().isOpen());
        EXPECT_TRUE(FDataModuleConexao().ConexaoBalcao().isOpen());
        EXPECT_TRUE(caixa.labelComputador.startsWith("Computador: "));
        // Queues a "yes" for the confirmation that F12 asks for, so the exit goes through. The
        // question text is checked after Executa.
        ambiente.interacao.respostas.push_back(true);
        caixa.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
        return caixa.ModalResult();
    };
    EXPECT_EQ(inicio.inicializacao.Executa(instancia), Inicializacao::Resultado::Encerrada);
    // With no session open the sale screen starts by offering the opening.
    EXPECT_EQ(ambiente.interacao.telasAbertas, (QStringList{"TFIniciaMovimento", "TFCaixa"}));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Tem Certeza Que Deseja Sair do Sistema?");
    EXPECT_EQ(inicio.mensagensSplash,
              (QStringList{"Conectando a Base de Dados...", "Conectando a Base de Dados local...",
                           "Conectando ao Balcão..."}));
    EXPECT_EQ(inicio.barraTarefas, QList<bool>{true}); // shown again on leaving
    EXPECT_FALSE(FDataModule().SenhaADM.isEmpty());
    EXPECT_EQ(ParametrosSistema().TiposPagamentoDAV, "");
    EXPECT_FALSE(QDir(ambiente.Pasta() + "SERVIDOR").exists()); // no configuration row
    EXPECT_TRUE(QFile::exists(ambiente.Pasta() + "imgSplash/imgPrincipal.jpg"));
}

TEST_F(TesteInicio, FalhaDeConexaoAbreAConfiguracaoECancelarEncerra) {
    Inicio inicio(ambiente);
    // Points the local database at a file that does not exist, so connecting fails and the
    // settings screen opens.
    Grava(ambiente.Pasta() + ArquivoConexao::FirebirdLocal, "Database=/nao/existe/SAT.FDB\n");
    ambiente.interacao.telas["TFConfigConexao"] = [](QObject& tela) {
        // Escape on the settings screen cancels it, which makes start-up return ConexaoCancelada.
        static_cast<TFConfigConexao&>(tela).TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
        return static_cast<TFConfigConexao&>(tela).ModalResult();
    };
    EXPECT_EQ(inicio.inicializacao.Executa(instancia), Inicializacao::Resultado::ConexaoCancelada);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{"TFConfigConexao"});
    EXPECT_EQ(inicio.barraTarefas, QList<bool>{true});
}

TEST_F(TesteInicio, ConfiguracaoCorrigidaContinuaOInicio) {
    Inicio inicio(ambiente);
    // Here only the back-office connection file is broken.
    Grava(ambiente.Pasta() + ArquivoConexao::FirebirdBalcao, "Database=/nao/existe/TALVORA.FDB\n");
    ambiente.interacao.telas["TFConfigConexao"] = [&](QObject& tela) {
        auto& config = static_cast<TFConfigConexao&>(tela);
        // Sets the correct back-office database on its tab, tests it and confirms. The check of
        // Database= below shows the file was rewritten with it.
        config.DefineBancoDados(TFConfigConexao::AbaBalcao, ambiente.CaminhoBalcao());
        config.TestarConexao(TFConfigConexao::AbaBalcao);
        config.Confirma();
        return config.ModalResult();
    };
    EXPECT_EQ(inicio.inicializacao.Prepara(instancia), Inicializacao::Resultado::Encerrada);
    EXPECT_EQ(inicio.barraTarefas, QList<bool>{false}); // hidden after a confirmed settings screen
    EXPECT_TRUE(FDataModuleConexao().Conexao().isOpen());
    EXPECT_TRUE(FDataModuleConexao().ConexaoBalcao().isOpen());
    EXPECT_TRUE(ArquivoConexao(ambiente.Pasta() + ArquivoConexao::FirebirdBalcao)
                    .Valor("Database=")
                    .endsWith("DADOS/TALVORA.FDB"));
}

TEST_F(TesteInicio, SegundaInstanciaNaoConecta) {
    // Another holder takes the lock on the same folder first, so `instancia` cannot acquire it.
    InstanciaUnica outra(ambiente.Pasta());
    ASSERT_TRUE(outra.Adquire());
    Inicio inicio(ambiente);
    // The other holder is this same process: its PID is not ended, and start-up stops.
    EXPECT_EQ(inicio.inicializacao.Executa(instancia), Inicializacao::Resultado::SegundaInstancia);
    EXPECT_FALSE(FDataModuleConexao().Conexao().isOpen());
}

TEST(InstalacaoDemo, CriaUmaInstalacaoQueSobe) {
    QTemporaryDir pasta;
    const QString raiz = pasta.path() + "/";
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    {
        Contexto contexto(raiz, interacao, relogio);
        // The first creation's output includes the administrator's daily password and the demo
        // users.
        const QStringList saida = CriaInstalacaoDemo(raiz, {});
        EXPECT_TRUE(saida.join('\n').contains("Senha diária do administrador"));
        EXPECT_TRUE(saida.contains("  gerente (senha 1234)")) << saida.join('\n').toStdString();
    }
    for (const char* arquivo :
         {"DADOS/SAT.FDB", "DADOS/TALVORA.FDB", "Firebird_DBExpress_conn.txt", "Firebird_Balcao_conn.txt",
          "Conexao.ini", "Balanca.ini", "PARAM.ini", "Configuracao.ini"})
        EXPECT_TRUE(QFile::exists(raiz + arquivo)) << arquivo;
    EXPECT_TRUE(QFileInfo(raiz + "Impressoes").isDir());
    // The stored database password carries the "enc:v1:" prefix rather than clear text.
    EXPECT_TRUE(ArquivoIni::Le(raiz + "Conexao.ini", "BancoDados", "Senha").startsWith("enc:v1:"));

    {
        Contexto contexto(raiz, interacao, relogio);
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
        EXPECT_TRUE(FDataModuleConexao().ConexaoBalcao().isOpen());
        // A second run over the existing installation must not throw.
        EXPECT_NO_THROW(CriaInstalacaoDemo(raiz, {})); // a second run keeps what exists
        FDataModuleConexao().Conectar("Firebird");
        QSqlQuery q(FDataModuleConexao().Conexao());
        ASSERT_TRUE(q.exec("SELECT CHAVEATIVACAO, CODIFICACAO FROM NFCE_CONFIGURACAO") && q.next());
        EXPECT_TRUE(q.value(0).toString().startsWith("enc:v1:"));
        // The activation code is stored encrypted and decrypts to the demo value.
        EXPECT_EQ(Segredo::Decifra(q.value(0).toString()), "12345678");
        EXPECT_EQ(q.value(1).toString().trimmed(), "2CCCCCCPPPPPD"); // the demo's weighed item sells
        // The query is finished and both connections are closed before the raw database file is
        // read below.
        q.finish();
        FDataModuleConexao().ConexaoBalcao().close();
        FDataModuleConexao().Desconectar();
    }
    // the clear activation code never reached the database file
    QFile banco(raiz + "DADOS/SAT.FDB");
    ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
    EXPECT_FALSE(banco.readAll().contains("12345678"));

    // a copy of the folder is an installation of its own
    QTemporaryDir outra;
    const QString copia = outra.path() + "/demo2/";
    // cp -a copies the whole folder. The copy must resolve its database paths under its own
    // folder, not the original.
    ASSERT_EQ(QProcess::execute("cp", {"-a", pasta.path(), copia}), 0);
    Contexto contexto(copia, interacao, relogio);
    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    EXPECT_TRUE(FDataModuleConexao().Conexao().databaseName().startsWith(copia))
        << FDataModuleConexao().Conexao().databaseName().toStdString();
    EXPECT_TRUE(FDataModuleConexao().ConexaoBalcao().databaseName().startsWith(copia));
    EXPECT_TRUE(FDataModuleConexao().PastaDadosBalcao.startsWith(copia));
}

// E-mail is configured from the back-office parameters on the way up; a failure there
// is logged and start-up goes on.
TEST(InicioEmail, ConfiguraNaSubidaSemImpedirOInicio) {
    // Runs twice: once with the parameters table intact and once with a column dropped.
    for (const bool quebrado : {false, true}) {
        AmbienteTeste ambiente{AmbienteTeste::Dados::Vazio, false};
        InstanciaUnica instancia{ambiente.Pasta()};
        {
            // A separately named connection to the back-office database inserts the SMTP host
            // before start-up.
            QSqlDatabase balcao =
                BancoFirebird::Abre("balcao_email", LocalBanco::DeTexto(ambiente.CaminhoBalcao()),
                                    FDataModuleConexao().SenhaBanco());
            QSqlQuery q(balcao);
            ASSERT_TRUE(q.exec("INSERT INTO TBPARAMETROS (NFESMTP) VALUES ('smtp.loja')"));
            if (quebrado) {
                // Dropping CNPJX makes the e-mail setup fail, yet Prepara must still end in
                // Encerrada.
                ASSERT_TRUE(q.exec("ALTER TABLE TBPARAMETROS DROP CNPJX"));
            }
        }
        // The named connection is removed after its scope ends, so the same name can be opened
        // again on the next pass.
        QSqlDatabase::removeDatabase("balcao_email");
        Inicio inicio(ambiente);
        EXPECT_EQ(inicio.inicializacao.Prepara(instancia), Inicializacao::Resultado::Encerrada);
        // The host is set only in the intact pass.
        EXPECT_EQ(FDataModule().ACBrMail1.Config().host == "smtp.loja", !quebrado);
    }
}
