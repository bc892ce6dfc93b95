/*
 * Tests the INI reader and writer and the connection-file reader on files written into temporary
 * folders. Reads must follow Windows rules: sections and keys match without case, blanks are
 * trimmed, the first duplicate wins, quotes are dropped, and absent sections or files give the
 * defaults. Writes must keep every other line and leave no temporary file, and a failed save must
 * throw an error naming the path. The file also checks the Firebird parameter list built from a
 * database location, with and without the password.
 */
#include "config/ArquivoIni.h"
#include "config/ArquivoConexao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the raw bytes unchanged, so CRLF endings and invalid bytes reach the code under test
// exactly as given.
QString Escreve(const QTemporaryDir& pasta, const QByteArray& conteudo, const QString& nome = "teste.ini") {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

QByteArray Conteudo(const QString& caminho) {
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The sample holds a comment, a line with no equals sign, a key repeated in other case, padded
// blanks, a quoted value and a blank line, so each read rule and each kept line has a case.
const QByteArray Exemplo = "; configuração da balança\r\n"
                           "lixo sem igual\r\n"
                           "[Balanca]\r\n"
                           "  MODELO = Toledo \r\n"
                           "modelo=segunda\r\n"
                           "Usa=\"SIM\"\r\n"
                           "\r\n"
                           "[Outra]\r\n"
                           "Porta=COM1\r\n";

} // namespace

TEST(ArquivoIni, LeComoOWindows) {
    QTemporaryDir pasta;
    const ArquivoIni ini(Escreve(pasta, Exemplo));
    struct Caso {
        const char *secao, *chave, *esperado;
    } casos[] = {
        {"balanca", "Modelo", "Toledo"}, // case-insensitive, blanks trimmed, first key wins
        {"BALANCA", "usa", "SIM"},       // quotes removed
        {"Balanca", "Porta", "padrão"},  // key of another section
        {"Outra", "Porta", "COM1"},      {"Nenhuma", "Porta", "padrão"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini.LeTexto(c.secao, c.chave, "padrão"), QString::fromUtf8(c.esperado))
            << c.secao << "/" << c.chave;
    // COM1 is not a number, so the integer read falls back to its default.
    EXPECT_EQ(ini.LeInteiro("Outra", "Porta", 7), 7);
}

TEST(ArquivoIni, GravaMantendoAsOutrasLinhas) {
    QTemporaryDir pasta;
    const QString caminho = Escreve(pasta, Exemplo);
    ArquivoIni ini(caminho);
    ini.EscreveTexto("BALANCA", "modelo", "Filizola");
    ini.EscreveTexto("balanca", "Velocidade", "9600");
    ini.EscreveInteiro("Nova", "Porta", 8080);
    ini.Salva();

    // The first MODELO line is rewritten in place with its original key spelling, and the second
    // is kept. The new key goes after the section's last entry and before its blank line. The new
    // section is appended after a blank line, and every CRLF becomes LF.
    EXPECT_EQ(Conteudo(caminho), "; configuração da balança\n"
                                 "lixo sem igual\n"
                                 "[Balanca]\n"
                                 "MODELO=Filizola\n"
                                 "modelo=segunda\n"
                                 "Usa=\"SIM\"\n"
                                 "Velocidade=9600\n"
                                 "\n"
                                 "[Outra]\n"
                                 "Porta=COM1\n"
                                 "\n"
                                 "[Nova]\n"
                                 "Porta=8080\n");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"teste.ini"}); // no temporary file left
}

TEST(ArquivoIni, ArquivoAusenteOuLixoLeOsPadroes) {
    QTemporaryDir pasta;
    EXPECT_EQ(ArquivoIni::Le(pasta.filePath("nao_existe.ini"), "A", "B", "x"), "x");
    // The garbage bytes contain NULs, so their length is given explicitly and the whole buffer is
    // written.
    const QString lixo = Escreve(pasta, QByteArray("\x00\xff\xfe[\x01=\x02\n\x80\x81", 10));
    EXPECT_EQ(ArquivoIni::Le(lixo, "A", "B", "x"), "x");
    ArquivoIni::Grava(lixo, "A", "B", "y");
    EXPECT_EQ(ArquivoIni::Le(lixo, "a", "b"), "y");
}

TEST(ArquivoIni, LeArquivoWindows1252) {
    QTemporaryDir pasta;
    const QString caminho = Escreve(pasta, "[MESAS]\r\nCOUVER=Ma\xe7\xe3\r\n");
    EXPECT_EQ(ArquivoIni::Le(caminho, "mesas", "couver"), "Maçã");
}

TEST(ArquivoIni, GravacaoFalhaComMensagemClara) {
    // A path under /proc cannot be created, which forces Salva to fail.
    ArquivoIni ini("/proc/nao_pode/teste.ini");
    ini.EscreveTexto("A", "B", "C");
    try {
        ini.Salva();
        FAIL() << "gravou em /proc";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).contains("/proc/nao_pode/teste.ini"));
    }
}

TEST(ArquivoConexao, LinhasPorPrefixoSensivelACaixa) {
    QTemporaryDir pasta;
    const QString caminho = Escreve(pasta,
                                    "DriverName=Firebird\r\n"
                                    "database=errado\r\n"
                                    "Database= 192.168.0.5:C:\\Brunvale\\Dados\\SAT.FDB \r\n"
                                    "HostName=192.168.0.5\r\n"
                                    "Database=segunda\r\n",
                                    "Firebird_DBExpress_conn.txt");
    // Lines are matched by exact, case-sensitive prefix. The first line starting with Database=
    // wins and its value is trimmed, and an absent prefix gives a null string. Setting a value
    // rewrites the first match in place, or appends a new line when there is none.
    ArquivoConexao arquivo(caminho);
    EXPECT_EQ(arquivo.Valor("Database="), "192.168.0.5:C:\\Brunvale\\Dados\\SAT.FDB");
    EXPECT_EQ(arquivo.Valor("HostName="), "192.168.0.5");
    EXPECT_TRUE(arquivo.Valor("User_Name=").isNull());

    arquivo.DefineValor("Database=", "srv:/dados/SAT.FDB");
    arquivo.DefineValor("User_Name=", "sysdba");
    arquivo.Salva();
    EXPECT_EQ(Conteudo(caminho), "DriverName=Firebird\n"
                                 "database=errado\n"
                                 "Database=srv:/dados/SAT.FDB\n"
                                 "HostName=192.168.0.5\n"
                                 "Database=segunda\n"
                                 "User_Name=sysdba\n");
}

TEST(ArquivoConexao, ParametrosDaConexaoFirebird) {
    const QStringList p =
        ParametrosFirebird(LocalBanco::DeTexto("192.168.0.5:C:\\Brunvale\\Dados\\SAT.FDB"), "segredo");
    // With the password the list has 18 entries. With the flag set to false it has 17 and no trace
    // of the password.
    ASSERT_EQ(p.size(), 18);
    EXPECT_EQ(p[1], "HostName=192.168.0.5");
    EXPECT_EQ(p[2], "Database=192.168.0.5:C:\\Brunvale\\Dados\\SAT.FDB");
    EXPECT_EQ(p[5], "Password=segredo");
    EXPECT_EQ(p[14], "ConnectionName=FBConnection");

    const QStringList semSenha =
        ParametrosFirebird(LocalBanco::DeTexto("srv/3051:/d/T.FDB"), "segredo", false);
    EXPECT_EQ(semSenha.size(), 17);
    EXPECT_EQ(semSenha[1], "HostName=srv/3051");
    EXPECT_FALSE(semSenha.join('\n').contains("segredo"));
}
