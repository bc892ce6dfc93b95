/*
 * Tests four things: how a database location string splits into server, port and path and is
 * rebuilt, how SQL scripts are divided into statements, whether databases built from scripts store
 * accented text, and whether opening a missing database throws ErroBanco.
 */
#include "config/BancoFirebird.h"
#include "AmbienteTeste.h"

#include <gtest/gtest.h>

TEST(LocalBanco, SeparaServidorPortaECaminho) {
    struct Caso {
        QString texto, servidor;
        int porta;
        QString caminho;
    } casos[] = {
        {"/srv/dados/SAT.FDB", "", 0, "/srv/dados/SAT.FDB"},
        {"192.168.0.5:/srv/dados/SAT.FDB", "192.168.0.5", 0, "/srv/dados/SAT.FDB"},
        {"srv01/3051:/dados/TALVORA.FDB", "srv01", 3051, "/dados/TALVORA.FDB"},
        {"192.168.0.5:C:\\Brunvale\\Dados\\SAT.FDB", "192.168.0.5", 0, "C:\\Brunvale\\Dados\\SAT.FDB"},
        {"C:\\X.FDB", "", 0, "C:\\X.FDB"},
    };
    // Each case must split into the expected parts and rebuild to the exact original text. A slash
    // after the server introduces the port, and a drive-letter path with no server is not read as
    // a server.
    for (const auto& c : casos) {
        const LocalBanco l = LocalBanco::DeTexto(c.texto);
        EXPECT_EQ(l.servidor, c.servidor) << c.texto.toStdString();
        EXPECT_EQ(l.porta, c.porta) << c.texto.toStdString();
        EXPECT_EQ(l.caminho, c.caminho) << c.texto.toStdString();
        EXPECT_EQ(l.Texto(), c.texto);
    }
}

TEST(DivideScript, EntendeComentariosTextosESetTerm) {
    const QString script = "-- comentário; não divide\n"
                           "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
                           "/* bloco; */ INSERT INTO A VALUES ('it''s;');\n"
                           "COMMIT;\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'x'; END^\n"
                           "SET TERM ; ^\n"
                           "COMMIT WORK;\n";
    // Semicolons inside comments and quoted strings do not split, and comment text is removed. SET
    // TERM switches the terminator for the trigger body. COMMIT statements are not returned, which
    // leaves three commands.
    const QStringList comandos = BancoFirebird::DivideScript(script);
    ASSERT_EQ(comandos.size(), 3);
    EXPECT_EQ(comandos[0], "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')");
    EXPECT_EQ(comandos[1], "INSERT INTO A VALUES ('it''s;')");
    EXPECT_TRUE(comandos[2].endsWith("NEW.X = 'x'; END"));
}

TEST_F(TesteComBanco, BancosCriadosDosScriptsGuardamTextoAcentuado) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO VERSAO (VERSAO) VALUES (?)", {"ação ç"});
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT VERSAO FROM VERSAO").toString(), "ação ç");
    EXPECT_TRUE(ambiente.Balcao().isOpen());
}

TEST(BancoFirebird, BancoInexistenteDaErroClaro) {
    EXPECT_THROW(BancoFirebird::Abre("teste_inexistente", LocalBanco::DeTexto("/nao/existe/X.FDB"), "x"),
                 ErroBanco);
}
