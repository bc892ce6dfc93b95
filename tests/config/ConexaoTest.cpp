/*
 * Tests the connection module and the system parameters it loads. Cases cover opening the two
 * embedded databases and reading the scale INI, and clear errors for bad connection files. They
 * also cover deriving the counter server and the LOG and XML locations, and encrypting a clear
 * database password in place. The rest load configuration, DAV payment types, system settings and
 * operator permissions from database rows. The module and parameters are reached through accessor
 * functions such as FDataModuleConexao(), so each test sets up its rows and files before calling
 * the loader it checks.
 */
#include "AmbienteTeste.h"
#include "config/ArquivoIni.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void Grava(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

// Returns the text of an ErroBanco thrown by the action, or an empty string when nothing is
// thrown. Other exception types pass through uncaught.
QString Mensagem(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const ErroBanco& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// A fresh installation whose connections are not opened by the fixture.
class TesteConexao : public ::testing::Test {
protected:
    AmbienteTeste ambiente{AmbienteTeste::Dados::Vazio, false};
    QString Arquivo(const char* nome) const { return ambiente.Pasta() + nome; }
};

TEST_F(TesteConexao, ConectaOsDoisBancosEmbarcados) {
    // Balanca.ini supplies the drawer model and port checked below, under a lower-case section
    // name.
    Grava(Arquivo("Balanca.ini"), "[balanca]\nmodelo=MP4200\nPorta=/dev/ttyS0\nVelocidade=9600\nUsa=sim\n");
    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    EXPECT_TRUE(FDataModuleConexao().Conexao().isOpen());
    EXPECT_TRUE(FDataModuleConexao().ConexaoBalcao().isOpen());
    EXPECT_EQ(FDataModuleConexao().getBanco(), "Firebird");
    EXPECT_EQ(FDataModuleConexao().BancoBalcao, "Firebird");
    EXPECT_EQ(FDataModuleConexao().ServidorBalcao, "");
    EXPECT_EQ(FDataModuleConexao().LocalBancoLOG(), ambiente.Pasta() + "DADOS/LOG.FDB");
    EXPECT_EQ(ParametrosSistema().ModeloGaveta, "MP4200");
    EXPECT_EQ(ParametrosSistema().PortaGaveta, "/dev/ttyS0");
    EXPECT_EQ(ParametrosSistema().UsaGaveta, "NAO"); // only "SIM" exactly
}

TEST_F(TesteConexao, ArquivoDeConexaoRuimDaMensagemClara) {
    struct Caso {
        const char* nome;
        QByteArray conteudo; // empty name of file: no file at all
        const char* trecho;
    } casos[] = {
        {"ausente", QByteArray(), "não foi informado"},
        {"vazio", "", "não foi informado"},
        {"lixo",
         QByteArray("\x00\x01\xff\xfe"
                    "Database\n\x80",
                    12),
         "não foi informado"},
        {"caminho inexistente", "Database=/nao/existe/SAT.FDB\n",
         "Banco de dados não encontrado: /nao/existe/SAT.FDB"},
        {"servidor que não responde", "Database=127.0.0.1/1:/dados/SAT.FDB\n", "127.0.0.1/1:/dados/SAT.FDB"},
    };
    // The connection file is removed before each case so an earlier case's file cannot carry over,
    // and a fresh module is built each time. Every case must throw with the expected fragment and
    // leave the connection closed. Absent, empty and garbage files all count as no database given.
    for (const auto& c : casos) {
        QFile::remove(Arquivo("Firebird_DBExpress_conn.txt"));
        if (QByteArray(c.nome) != "ausente")
            Grava(Arquivo("Firebird_DBExpress_conn.txt"), c.conteudo);
        TFDataModuleConexao modulo;
        const QString erro = Mensagem([&] { modulo.Conectar("Firebird"); });
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.trecho))) << c.nome << ": " << erro.toStdString();
        EXPECT_FALSE(modulo.Conexao().isOpen()) << c.nome;
    }
}

TEST_F(TesteConexao, ServidorDoBalcaoEBancosLOGeXML) {
    struct Caso {
        const char *database, *servidor, *log, *xml;
    } casos[] = {
        {"SRV01:/dados/TALVORA.FDB", "SRV01", "SRV01:/dados/LOG.FDB", "SRV01:/dados/XML.FDB"},
        {"srv/3051:/d/x/TALVORA.FDB", "srv/3051", "srv/3051:/d/x/LOG.FDB", "srv/3051:/d/x/XML.FDB"},
        {"/opt/loja/DADOS/TALVORA.FDB", "", "/opt/loja/DADOS/LOG.FDB", "/opt/loja/DADOS/XML.FDB"},
    };
    // For each Database value, the counter server is the part before the colon, port included, and
    // LOG.FDB and XML.FDB sit in the same folder on the same server. The HostName line plays no
    // part.
    for (const auto& c : casos) {
        Grava(Arquivo("Firebird_Balcao_conn.txt"),
              QByteArray("HostName=outro\nDatabase=") + c.database + "\n");
        TFDataModuleConexao& m = FDataModuleConexao();
        m.LeServidorBalcao();
        EXPECT_EQ(m.ServidorBalcao, c.servidor) << c.database;
        EXPECT_EQ(m.ServidorBD, c.servidor) << c.database;
        EXPECT_EQ(m.LocalBancoLOG(), c.log) << c.database;
        EXPECT_EQ(m.LocalBancoXML(), c.xml) << c.database;
        // The LOG connection is expected to stay closed here while its host name is still taken
        // from the LOG location.
        m.ConectaBcoLOG();
        EXPECT_FALSE(m.ConLOG().isOpen());
        EXPECT_EQ(m.ConLOG().hostName(), LocalBanco::DeTexto(c.log).servidor);
    }
}

TEST_F(TesteConexao, SenhaDoBancoFicaCifrada) {
    const QString ini = Arquivo("Conexao.ini");
    // With no Conexao.ini, the built-in default password is returned.
    EXPECT_EQ(FDataModuleConexao().SenhaBanco(), "plumbfern");

    Grava(ini, "; senha antiga\n[BancoDados]\nSenha=clara123\n");
    // Reading a clear password returns it and rewrites the file with an enc:v1: value, which the
    // next read deciphers back to the same text.
    EXPECT_EQ(FDataModuleConexao().SenhaBanco(), "clara123");
    const QString guardada = ArquivoIni::Le(ini, "BancoDados", "Senha");
    EXPECT_TRUE(guardada.startsWith("enc:v1:"));
    EXPECT_FALSE(ArquivoIni(ini).LeTexto("BancoDados", "Senha").contains("clara123"));
    EXPECT_EQ(FDataModuleConexao().SenhaBanco(), "clara123");

    // A made-up enc:v1: value must fail with an ErroBanco whose message names Conexao.ini.
    Grava(ini, "[BancoDados]\nSenha=enc:v1:AAAAbbbbCCCCddddEEEEffffGGGGhhhhIIIIjjjjKKKKllll\n");
    EXPECT_TRUE(Mensagem([] { FDataModuleConexao().SenhaBanco(); }).contains("Conexao.ini"));
}

TEST_F(TesteComBanco, ParametrosIniciaisDaConfiguracao) {
    const QString pasta = ambiente.Pasta();
    FDataModuleConexao().CarregaParametrosIniciais();
    EXPECT_TRUE(ParametrosSistema().RAZAOSOCIAL.isEmpty());
    EXPECT_FALSE(QDir(pasta + "SERVIDOR").exists()); // no row: nothing done

    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_CONFIGURACAO (TERMICA, DAVAUTO, RAZAOSOCIAL, CNPJCLIENTE, UFEMPRESA, TPTEF, XSD) "
        "VALUES ('SIM', 'SIM', 'Padaria São João', '12345678000195', 'SP', 'PayGo', '009')");
    // After the row is inserted, the loader copies its columns into the parameters and prefixes
    // the XSD value with XSD. It also creates the SERVIDOR, REQUISICAO and RESPOSTA folders in the
    // installation folder.
    FDataModuleConexao().CarregaParametrosIniciais();
    const TParametrosSistema& p = ParametrosSistema();
    EXPECT_EQ(p.TERMICA, "SIM");
    EXPECT_EQ(p.DAVAUTO, "SIM");
    EXPECT_EQ(p.RAZAOSOCIAL, "Padaria São João");
    EXPECT_EQ(p.CNPJCLIENTE, "12345678000195");
    EXPECT_EQ(p.UFEMPRESA, "SP");
    EXPECT_EQ(p.TPTEF, "PayGo");
    EXPECT_EQ(FDataModuleConexao().VersaoXSD, "XSD009");
    for (const char* tef : {"SERVIDOR", "REQUISICAO", "RESPOSTA"})
        EXPECT_TRUE(QDir(pasta + tef).exists()) << tef;
}

TEST_F(TesteComBanco, TiposDePagamentoDAV) {
    FDataModuleConexao().CarregaTiposPagamentoDAV();
    EXPECT_EQ(ParametrosSistema().TiposPagamentoDAV, "");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO, DAV) VALUES (1, 'DINHEIRO', 'S')");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO, DAV) VALUES (2, 'CHEQUE', 'N')");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO, DAV) VALUES (3, 'PIX', 'S')");
    FDataModuleConexao().CarregaTiposPagamentoDAV();
    // The order of the ids is not fixed, so they are sorted before comparing. Only rows with DAV
    // equal to S are listed.
    QStringList ids = ParametrosSistema().TiposPagamentoDAV.split(',');
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"1", "3"}));
}

TEST_F(TesteComBanco, ConfiguracoesDoSistemaConverteCadaColuna) {
    ParametrosSistema().SALTO1 = "anterior";
    FDataModuleConexao().ConfiguracoesdoSistema();
    EXPECT_EQ(ParametrosSistema().SALTO1, "anterior"); // empty TBPARAMETROS changes nothing

    // The vendor row lets the default vendor's name be looked up from the VENDEDOR column.
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBVENDEDORES (ID, NOME) VALUES (7, 'Marta')");
    ambiente.Executa(
        ambiente.Balcao(),
        "INSERT INTO TBPARAMETROS (ITEM, COMANDA, CORTE, CANCOBRIGATORIO, TOUCH, COUVERART, CONSUMACAO, "
        "SALTO1, PESQUISA, IMPD, QTDEDECIMAIS, GRID, PREENCGARCOM, ATIVACATRACA, XMLCATRACA, MODCATRACA, "
        "MCC, VENDEDOR) VALUES ('SIM', 'sim', 'NAO', 'SIM', 'S', 2.5, 12.3456, '', 'Descricao', 'SN', "
        "NULL, -5, 'SIM', 'SIM', '/srv/catraca', 'ctHenry', 'SIM', 7)");
    // CK123 is set beforehand so the test can show that loading the settings resets it to NAO.
    PermissoesUsuario().CK123 = "SIM";
    FDataModuleConexao().ConfiguracoesdoSistema();
    const TParametrosSistema& p = ParametrosSistema();
    // Worked conversions expected here: CONSUMACAO 12.3456 gives 123456 units, an empty SALTO1
    // becomes 0, PESQUISA Descricao becomes D, IMPD SN becomes S, and a NULL QTDEDECIMAIS gives 3
    // decimals.
    EXPECT_TRUE(p.ITEM);
    EXPECT_FALSE(p.COMANDA); // "SIM" tests are exact
    EXPECT_FALSE(p.CORTE);
    EXPECT_TRUE(p.CANCOBRIGATORIO);
    EXPECT_EQ(p.TOUCH, "S");
    EXPECT_DOUBLE_EQ(p.COUVERART, 2.5);
    EXPECT_EQ(p.CONSUMACAO.Unidades(), 123456);
    EXPECT_EQ(p.SALTO1, "0");
    EXPECT_EQ(p.PESQUISA, "D");
    EXPECT_EQ(p.IMPD, "S");
    EXPECT_EQ(FDataModuleConexao().DecimaisQtde, 3);
    EXPECT_EQ(p.GRID, -5);
    EXPECT_EQ(p.SELECAO, 16761992);
    EXPECT_TRUE(FDataModuleConexao().ObrigaGarcom);
    EXPECT_TRUE(FDataModule().Catraca);
    EXPECT_TRUE(FDataModule().UsarMesaComoComanda);
    EXPECT_EQ(FDataModule().ModeloCatraca, "ctHenry");
    EXPECT_EQ(p.XMLCatraca, "/srv/catraca");
    EXPECT_EQ(p.VendedorPadraoId, "7");
    EXPECT_EQ(p.VendedorPadraoCodigo, "7");
    EXPECT_EQ(p.VendedorPadraoNome, "Marta");
    EXPECT_EQ(PermissoesUsuario().CK123, "NAO");

    // A vendor id with no matching row clears the name, and QTDEDECIMAIS 2 is taken as is.
    ambiente.Executa(ambiente.Balcao(),
                     "UPDATE TBPARAMETROS SET VENDEDOR=99, MODCATRACA='outro', QTDEDECIMAIS=2");
    FDataModuleConexao().ConfiguracoesdoSistema();
    EXPECT_EQ(p.VendedorPadraoNome, "");
    EXPECT_EQ(FDataModule().ModeloCatraca, "ctHenry"); // other values leave the model unchanged
    EXPECT_EQ(FDataModuleConexao().DecimaisQtde, 2);
}

TEST_F(TesteComBanco, PermissoesDoOperador) {
    // A flag reads SIM only for an upper-case S. Columns not inserted, such as CK177, read as NAO.
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPERMISSOES (IDUSUARIO, CK173, CK174, CK176, CK123) "
                                        "VALUES (5, 'S', 's', 'N', 'S')");
    FDataModuleConexao().Permissoes("5");
    const TPermissoesUsuario& p = PermissoesUsuario();
    EXPECT_EQ(p.CK173, "SIM");
    EXPECT_EQ(p.CK174, "NAO"); // a lower-case s is not "S"
    EXPECT_EQ(p.CK176, "NAO");
    EXPECT_EQ(p.CK177, "NAO");
    EXPECT_EQ(p.CK123, "SIM");

    FDataModuleConexao().Permissoes("6"); // no row: flags kept
    EXPECT_EQ(p.CK173, "SIM");

    // A second row for the same user is added so the test can check which row the loader applies.
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPERMISSOES (IDUSUARIO, CK173) VALUES (5, 'N')");
    FDataModuleConexao().Permissoes("5");
    EXPECT_EQ(p.CK173, "NAO"); // the last row wins
    // A non-numeric user id must throw ErroBanco.
    EXPECT_THROW(FDataModuleConexao().Permissoes("abc"), ErroBanco);
}
