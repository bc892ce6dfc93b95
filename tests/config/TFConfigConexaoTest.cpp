/*
 * Tests the connection configuration screen. A stored location is split into a remote flag, server
 * and path for each tab and rebuilt from them. The screen opens with the existing files or their
 * defaults and enables Confirma only after a successful connection test. It checks server and path
 * before saving, and on Confirma or F12 writes the connection files and the engine choices in
 * Conexao.ini. A test or Esc writes nothing. Tab 0 is the local database and tab 1 the counter
 * one.
 */
#include "config/TFConfigConexao.h"
#include "AmbienteTeste.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void Grava(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(TFConfigConexao, ServidorECaminhoDoValorGuardado) {
    struct Caso {
        const char* valor;
        bool remota;
        const char *servidor, *caminho, *regravado;
    } casos[] = {
        {"localhost:C:\\X.FDB", true, "localhost", "C:\\X.FDB", "localhost:C:\\X.FDB"},
        {"C:\\X.FDB", false, "localhost", "C:\\X.FDB", "C:\\X.FDB"},
        {"192.168.0.5:/srv/SAT.FDB", true, "192.168.0.5", "/srv/SAT.FDB", "192.168.0.5:/srv/SAT.FDB"},
        {"srv/3051:/dados/TALVORA.FDB", true, "srv/3051", "/dados/TALVORA.FDB",
         "srv/3051:/dados/TALVORA.FDB"},
        {"/opt/pdv/DADOS/SAT.FDB", false, "localhost", "/opt/pdv/DADOS/SAT.FDB", "/opt/pdv/DADOS/SAT.FDB"},
    };
    // A location is remote when a server comes before the colon. A local one shows localhost as
    // its server, and rebuilding a local tab leaves that server out, so the text comes back
    // unchanged.
    for (const auto& c : casos) {
        const TFConfigConexao::Aba aba = TFConfigConexao::AbaDoValor(c.valor);
        EXPECT_EQ(aba.Remota, c.remota) << c.valor;
        EXPECT_EQ(aba.Servidor, c.servidor) << c.valor;
        EXPECT_EQ(aba.BancoDados, c.caminho) << c.valor;
        EXPECT_EQ(TFConfigConexao::LocalDaAba(aba).Texto(), c.regravado) << c.valor;
    }
}

class TesteConfigConexao : public ::testing::Test {
protected:
    AmbienteTeste ambiente{AmbienteTeste::Dados::Vazio, false};
    TFConfigConexao tela;
    QString Arquivo(const char* nome) const { return ambiente.Pasta() + nome; }
};

TEST_F(TesteConfigConexao, AbreComOsArquivosEPadroes) {
    QFile::remove(Arquivo(ArquivoConexao::FirebirdBalcao));
    tela.FormShow();
    // With the counter file removed, tab 1 falls back to TALVORA.FDB in the DADOS folder.
    EXPECT_FALSE(tela.aba(0).Remota);
    EXPECT_EQ(tela.aba(0).Servidor, "localhost");
    EXPECT_EQ(tela.aba(0).BancoDados, ambiente.CaminhoLocal());
    EXPECT_EQ(tela.aba(0).Sgbd, "FIREBIRD");
    EXPECT_EQ(tela.aba(1).BancoDados, ambiente.Pasta() + "DADOS/TALVORA.FDB");
    EXPECT_FALSE(tela.ConfirmaHabilitado());
    // Switching a tab back to local resets its server to localhost and discards the name typed
    // while it was remote.
    tela.DefineRemota(0, true);
    tela.DefineServidor(0, "caixa-01");
    tela.DefineRemota(0, false);
    EXPECT_EQ(tela.aba(0).Servidor, "localhost");
}

// Testing only tries the connection: a good file survives a failed test and a cancel.
TEST_F(TesteConfigConexao, TestarConexaoNaoGravaNada) {
    const QByteArray local = Le(Arquivo(ArquivoConexao::FirebirdLocal));
    const QByteArray balcao = Le(Arquivo(ArquivoConexao::FirebirdBalcao));
    tela.FormShow();
    EXPECT_TRUE(tela.TestarConexao(TFConfigConexao::AbaLocal));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Conexão realizada com sucesso!");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Informação do Sistema");
    EXPECT_TRUE(tela.ConfirmaHabilitado());

    tela.DefineBancoDados(TFConfigConexao::AbaLocal, "/nao/existe/SAT.FDB");
    EXPECT_FALSE(tela.TestarConexao(TFConfigConexao::AbaLocal));
    tela.DefineBancoDados(TFConfigConexao::AbaBalcao, "/nao/existe/TALVORA.FDB");
    EXPECT_FALSE(tela.TestarConexao(TFConfigConexao::AbaBalcao));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Falha na Conexão!"));
    EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);
    // Esc is handled, and the checks below show it saved nothing.
    EXPECT_TRUE(tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));

    EXPECT_EQ(Le(Arquivo(ArquivoConexao::FirebirdLocal)), local);
    EXPECT_EQ(Le(Arquivo(ArquivoConexao::FirebirdBalcao)), balcao);
    EXPECT_FALSE(QFile::exists(Arquivo("Conexao.ini")));
}

// With no file yet, "Confirma" writes the whole parameter list, without the password.
TEST_F(TesteConfigConexao, ConfirmaCriaOArquivoCompletoSemASenha) {
    QFile::remove(Arquivo(ArquivoConexao::FirebirdLocal));
    tela.FormShow();
    tela.DefineBancoDados(TFConfigConexao::AbaLocal, ambiente.CaminhoLocal());
    ASSERT_TRUE(tela.TestarConexao(TFConfigConexao::AbaLocal));
    // The successful test alone does not create the missing file; Confirma does.
    EXPECT_FALSE(QFile::exists(Arquivo(ArquivoConexao::FirebirdLocal)));
    tela.Confirma();
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    const QByteArray arquivo = Le(Arquivo(ArquivoConexao::FirebirdLocal));
    // The new file starts with the driver, an empty HostName for a local path, and then the
    // Database line.
    EXPECT_TRUE(
        arquivo.startsWith("DriverName=Firebird\nHostName=\nDatabase=" + ambiente.CaminhoLocal().toUtf8()))
        << arquivo.toStdString();
    EXPECT_FALSE(arquivo.contains("Password"));
    EXPECT_FALSE(arquivo.contains("plumbfern"));
}

TEST_F(TesteConfigConexao, MySQLSemServidorFalhaSemTravar) {
    tela.FormShow();
    tela.DefineSgbd(0, "mysql");
    tela.DefineServidor(0, "127.0.0.1");
    // A MySQL tab pointed at a host with no server must end in the error notice instead of
    // blocking the test.
    EXPECT_FALSE(tela.TestarConexao(0));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Falha na Conexão!"));
}

TEST_F(TesteConfigConexao, ConfirmaExigeServidorEBanco) {
    tela.FormShow();
    // The test runs first because Confirma is enabled only after a connection test succeeds.
    tela.TestarConexao(0);
    tela.DefineRemota(0, true);
    // A blank server on a remote tab is reported first, with focus on Servidor0. Then an empty
    // path on a local tab is reported with focus on Banco0, and the dialog stays open.
    tela.DefineServidor(0, "  ");
    tela.Confirma();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe o Nome ou IP do Servidor!");
    EXPECT_EQ(tela.Foco(), "Servidor0");
    tela.DefineRemota(0, false);
    tela.DefineBancoDados(0, "");
    tela.Confirma();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe o caminho do banco de dados!");
    EXPECT_EQ(tela.Foco(), "Banco0");
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
}

TEST_F(TesteConfigConexao, ConfirmaGravaOsDoisArquivosEOsMotores) {
    // Both files start with extra lines so the test can show that Confirma rewrites the changed
    // lines in place and keeps comments and other keys. The counter file's HostName stays x.
    Grava(Arquivo(ArquivoConexao::FirebirdBalcao), "; do balcão\nDatabase=/velho/TALVORA.FDB\nHostName=x\n");
    Grava(Arquivo(ArquivoConexao::MySQLLocal),
          "DriverName=MySQL\nHostName=velho\nDatabase=velho\nUser_Name=root\n");
    tela.FormShow();
    tela.TestarConexao(0);
    tela.DefineSgbd(0, "MYSQL");
    tela.DefineRemota(0, true);
    tela.DefineServidor(0, "db.loja");
    tela.DefineBancoDados(0, "pdv");
    tela.DefineRemota(1, true);
    tela.DefineServidor(1, "srv/3051");
    tela.DefineBancoDados(1, "/dados/TALVORA.FDB");
    EXPECT_TRUE(tela.TeclaPressionada(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(Le(Arquivo(ArquivoConexao::FirebirdBalcao)),
              "; do balcão\nDatabase=srv/3051:/dados/TALVORA.FDB\nHostName=x\n");
    EXPECT_EQ(Le(Arquivo(ArquivoConexao::MySQLLocal)),
              "DriverName=MySQL\nHostName=db.loja\nDatabase=pdv\nUser_Name=root\n");
    // Conexao.ini keeps each tab's engine name in upper case; its section and keys are read
    // without case.
    EXPECT_EQ(ArquivoIni::Le(Arquivo("Conexao.ini"), "sgbd", "bd"), "MYSQL");
    EXPECT_EQ(ArquivoIni::Le(Arquivo("Conexao.ini"), "SGBD", "BDBalcao"), "FIREBIRD");
}

TEST_F(TesteConfigConexao, EscCancelaSemGravar) {
    const QByteArray antes = Le(Arquivo(ArquivoConexao::FirebirdLocal));
    tela.FormShow();
    // A changed path is dropped when Esc cancels: the result is cancel and the local file stays
    // byte for byte.
    tela.DefineBancoDados(0, "/outro/SAT.FDB");
    EXPECT_TRUE(tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(tela.ModalResult(), Tela::mrCancel);
    EXPECT_EQ(Le(Arquivo(ArquivoConexao::FirebirdLocal)), antes);
    EXPECT_FALSE(QFile::exists(Arquivo("Conexao.ini")));
}
