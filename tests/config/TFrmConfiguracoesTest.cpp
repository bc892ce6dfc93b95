/*
 * Tests the configuration screen: loading NFCE_CONFIGURACAO into named values, choices by
 * position, text or code, and saving. A save writes that table along with NFE_NUMERO, NFCE_CAIXA
 * and PARAM.ini, and either all of them or none. Other tests cover secrets kept with Segredo,
 * certificates read by CertificadoA1 and picked on TFrmSelecionaCertificado, printers, logo, SQL
 * console and single instance. Most tests call FormShow before reading or changing values.
 * ambiente.interacao answers the dialogs: queued arquivos and textos serve file and text prompts,
 * and telas maps a screen class to a callback that runs it.
 */
#include "config/TFrmConfiguracoes.h"
#include "AmbienteTeste.h"
#include "CertificadoTeste.h"
#include "config/ArquivoIni.h"
#include "config/CertificadoA1.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFrmSelecionaCertificado.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class Configuracoes : public TesteComDemo {
protected:
    // The column name is put into the SQL text because a query parameter cannot name a column; the
    // value read is the first row's.
    QString Coluna(const char* coluna) {
        return ambiente.Valor(ambiente.Local(), QString("SELECT %1 FROM NFCE_CONFIGURACAO").arg(coluna))
            .toString();
    }
    // Without a WHERE clause every configuration row gets the value.
    void DefineColuna(const char* coluna, const QVariant& valor) {
        ambiente.Executa(ambiente.Local(), QString("UPDATE NFCE_CONFIGURACAO SET %1 = ?").arg(coluna),
                         {valor});
    }
    // Reads a key of the PARAM.ini kept in the test folder.
    QString Param(const char* secao, const char* chave) {
        return ArquivoIni::Le(ambiente.Pasta() + "PARAM.ini", secao, chave);
    }
    // Asserting the success message makes a failed save stop the test at the call, not at a later,
    // less clear check.
    void Salva() {
        tela.SalvarConfiguracoes();
        ASSERT_EQ(ambiente.interacao.UltimaMensagem(), "Configurações salvas com sucesso");
    }

    TFrmConfiguracoes tela;
};

// Lista gives option names in stored order, so a saved code is a position, e.g. TPGP 17 is
// "gpPayGo". Colunas holds 56 entries, from CNPJSOFTWARE to VALIDARXML.
TEST_F(Configuracoes, ListasNaOrdemGravada) {
    EXPECT_EQ(TFrmConfiguracoes::Lista("TPGP").size(), 23);
    EXPECT_EQ(TFrmConfiguracoes::Lista("TPGP").at(17), "gpPayGo");
    EXPECT_EQ(TFrmConfiguracoes::Lista("MODELO").size(), 14);
    EXPECT_EQ(TFrmConfiguracoes::Lista("MODELO").at(13), "ppExterno");
    EXPECT_EQ(TFrmConfiguracoes::Lista("PAGCODIGO").at(3), "pc852");
    EXPECT_EQ(TFrmConfiguracoes::Lista("SSLTYPE").at(5), "LT_TLSv1_2");
    EXPECT_EQ(TFrmConfiguracoes::Lista("XMLSIGNLIB").at(4), "xsLibXml2");
    EXPECT_EQ(TFrmConfiguracoes::Lista("MOD").at(3), "mfe_Integrador_XML");
    const QList<TFrmConfiguracoes::Coluna>& colunas = TFrmConfiguracoes::Colunas();
    ASSERT_EQ(colunas.size(), 56);
    EXPECT_STREQ(colunas.first().nome, "CNPJSOFTWARE");
    EXPECT_STREQ(colunas.at(33).nome, "IMPRESSORA");
    EXPECT_STREQ(colunas.last().nome, "VALIDARXML");
}

// Choice columns open as codes ("1", "2", "5") or texts. NumeroVenda, SerieNFCe and
// LancaContasReceber come from outside NFCE_CONFIGURACAO. ESCPOS "SIM" enables the ESC/POS group
// and disables the 58 mm option.
TEST_F(Configuracoes, AbreComOsValoresGuardados) {
    tela.FormShow();
    EXPECT_EQ(tela.Valor("CNPJCLIENTE"), "08723218000186");
    EXPECT_EQ(tela.Valor("REGIME"), "1");
    EXPECT_EQ(tela.Valor("AMBIENTE"), "2");
    EXPECT_EQ(tela.Valor("APLICACAO"), "SAT");
    EXPECT_EQ(tela.Valor("TPTEF"), "PAY&GO");
    EXPECT_EQ(tela.Valor("TPGP"), "1");
    EXPECT_EQ(tela.Valor("SSLTYPE"), "5");
    EXPECT_EQ(tela.Valor("MOD"), "satDinamico_cdecl");
    EXPECT_EQ(tela.Valor("COLUNAS"), "48");
    EXPECT_EQ(tela.Valor("ESCPOS"), "SIM");
    EXPECT_EQ(tela.NumeroVenda(), "0");
    EXPECT_EQ(tela.SerieNFCe(), "1");
    EXPECT_EQ(tela.LancaContasReceber(), "NAO");
    EXPECT_TRUE(tela.GrupoEscPosHabilitado());
    EXPECT_FALSE(tela.Impressora58mmHabilitada());
}

// A position can map to a code other than itself: REGIME 0 gives "1" and 1 gives "3", and AMBIENTE
// 0 (Homologação) gives "2". TPTEF and MOD store their texts.
TEST_F(Configuracoes, EscolhasPorPosicaoTextoOuCodigo) {
    tela.FormShow();
    struct Caso {
        const char* coluna;
        int indice;
        const char* valor;
    } casos[] = {
        {"REGIME", 0, "1"},
        {"REGIME", 1, "3"},
        {"AMBIENTE", 0, "2"},
        {"AMBIENTE", 1, "1"},
        {"TPGP", 22, "22"},
        {"TPTEF", 2, "SEM TEF"},
        {"MOD", 3, "mfe_Integrador_XML"},
        {"PAGCODIGO", 3, "3"},
    };
    for (const Caso& c : casos) {
        tela.Escolhe(c.coluna, c.indice);
        EXPECT_EQ(tela.Valor(c.coluna), c.valor) << c.coluna;
        EXPECT_EQ(tela.Indice(c.coluna), c.indice) << c.coluna;
    }
    EXPECT_EQ(TFrmConfiguracoes::Escolhas("AMBIENTE"), (QStringList{"Homologação", "Produção"}));
    // TPGP has 23 entries, 0 to 22, so position 23 is ignored and "22" stays.
    tela.Escolhe("TPGP", 23);
    EXPECT_EQ(tela.Valor("TPGP"), "22");
    // A value outside the choices has no position, so Indice gives -1.
    tela.DefineValor("TPTEF", "OUTRO");
    EXPECT_EQ(tela.Indice("TPTEF"), -1);
}

// Empty or unknown values open with the defaults the screen gives them.
TEST_F(Configuracoes, ValoresVaziosOuDesconhecidos) {
    ambiente.Executa(
        ambiente.Local(),
        "UPDATE NFCE_CONFIGURACAO SET AMBIENTE = '', REGIME = NULL, PAGCODIGO = '', TPGP = 'x', "
        "MODELO = '99', TPTEF = 'OUTRO', APLICACAO = 'ECF', MOSTRAIMPRESSAO = 'S', ESCPOS = 'sim'");
    tela.FormShow();
    // Traced from the update above: empty AMBIENTE opens as "1", null REGIME as "3", and unknown
    // codes as "0". Unknown texts open as "", and lower-case "sim" as "NAO".
    EXPECT_EQ(tela.Valor("AMBIENTE"), "1");
    EXPECT_EQ(tela.Valor("REGIME"), "3");
    EXPECT_EQ(tela.Valor("PAGCODIGO"), "0");
    EXPECT_EQ(tela.Valor("TPGP"), "0");
    EXPECT_EQ(tela.Valor("MODELO"), "0");
    EXPECT_EQ(tela.Valor("TPTEF"), "");
    EXPECT_EQ(tela.Valor("APLICACAO"), "");
    EXPECT_EQ(tela.Valor("MOSTRAIMPRESSAO"), "");
    EXPECT_EQ(tela.Valor("ESCPOS"), "NAO");
}

// PARAM.ini starts with LANCACAIXA "1" so the save's change to "0" shows. PERGQTDE is set to "NAO"
// before opening and never touched.
TEST_F(Configuracoes, SalvaTodasAsColunasEOsOutrosArquivos) {
    ArquivoIni::Grava(ambiente.Pasta() + "PARAM.ini", "CONFIGURA", "LANCACAIXA", "1");
    DefineColuna("PERGQTDE", "NAO");
    tela.FormShow();
    tela.DefineValor("CNPJSOFTWARE", "11222333000181");
    tela.DefineValor("NCAIXA", "7");
    tela.DefineValor("ASSINATURA", "  ABC123  ");
    tela.DefineValor("REGIME", "3");
    tela.DefineValor("AMBIENTE", "1");
    tela.DefineValor("APLICACAO", "NFCE");
    tela.DefineValor("TPGP", "22");
    tela.DefineValor("MODELO", "2");
    tela.DefineValor("COLUNAS", "42");
    tela.DefineValor("IMPLINHA", "SIM");
    tela.DefineValor("VALIDARXML", "SIM");
    tela.DefineValor("IMPRESSORA", "/dev/usb/lp0");
    tela.DefineNumeroVenda("1234");
    tela.DefineSerieNFCe("3");
    tela.DefineLancaContasReceber("SIM");
    Salva();

    EXPECT_EQ(Coluna("CNPJSOFTWARE"), "11222333000181");
    EXPECT_EQ(Coluna("NCAIXA"), "7");
    // ASSINATURA is stored trimmed of its spaces.
    EXPECT_EQ(Coluna("ASSINATURA"), "ABC123");
    EXPECT_EQ(Coluna("REGIME"), "3");
    EXPECT_EQ(Coluna("AMBIENTE"), "1");
    EXPECT_EQ(Coluna("APLICACAO"), "NFCE");
    EXPECT_EQ(Coluna("TPGP"), "22");
    EXPECT_EQ(Coluna("MODELO"), "2");
    EXPECT_EQ(Coluna("COLUNAS"), "42");
    EXPECT_EQ(Coluna("IMPLINHA"), "SIM");
    EXPECT_EQ(Coluna("VALIDARXML"), "SIM");
    EXPECT_EQ(Coluna("IMPRESSORA"), "/dev/usb/lp0");
    // PERGQTDE, left untouched on the screen, is stored as "SIM".
    EXPECT_EQ(Coluna("PERGQTDE"), "SIM");
    EXPECT_EQ(Coluna("UF"), "SP");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_NUMERO").toInt(), 1234);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT SERIE FROM NFE_NUMERO").toString(), "3");
    // The till name is "CAIXA" followed by NCAIXA, here "CAIXA7", and also goes to PARAM.ini.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NOME FROM NFCE_CAIXA").toString(), "CAIXA7");
    EXPECT_EQ(Param("CONFIGURA", "LANCACAIXA"), "0");
    EXPECT_EQ(Param("CONFIGURA", "CRECEBER"), "1");
    EXPECT_EQ(Param("DADOS", "NUMEROECF"), "7");
    EXPECT_EQ(Param("CAIXA", "CAIXA"), "CAIXA7");

    // A second screen reads LancaContasReceber back from what the save wrote.
    TFrmConfiguracoes reaberta;
    reaberta.FormShow();
    EXPECT_EQ(reaberta.LancaContasReceber(), "SIM");
}

// CHAVEATIVACAO, TOKEN and SENHA are stored ciphered. SENHA, stored in clear beforehand, opens as
// it is and is ciphered on the next save. A reopened screen shows TOKEN deciphered.
TEST_F(Configuracoes, SegredosProtegidosAoGravar) {
    DefineColuna("SENHA", "senha-antiga");
    tela.FormShow();
    EXPECT_EQ(tela.Valor("SENHA"), "senha-antiga");
    tela.DefineValor("CHAVEATIVACAO", "12345678");
    tela.DefineValor("TOKEN", "CSC-XYZ");
    Salva();
    for (const char* coluna : {"CHAVEATIVACAO", "TOKEN", "SENHA"})
        EXPECT_TRUE(Segredo::Cifrado(Coluna(coluna))) << coluna;
    EXPECT_EQ(Segredo::Decifra(Coluna("CHAVEATIVACAO")), "12345678");
    EXPECT_EQ(Segredo::Decifra(Coluna("TOKEN")), "CSC-XYZ");
    EXPECT_EQ(Segredo::Decifra(Coluna("SENHA")), "senha-antiga");

    TFrmConfiguracoes reaberta;
    reaberta.FormShow();
    EXPECT_EQ(reaberta.Valor("TOKEN"), "CSC-XYZ");
}

// A value protected on another machine cannot be opened here: it is kept as stored.
TEST_F(Configuracoes, SegredoDeOutraMaquinaFicaComoEsta) {
    // The value carries Segredo's prefix but cannot be deciphered here. The screen shows it empty
    // and names TOKEN in a message, and saving with the field empty keeps the stored text
    // unchanged.
    const QString deOutraMaquina = QString(Segredo::Prefixo) + QByteArray(64, 'A').toBase64();
    DefineColuna("TOKEN", deOutraMaquina);
    tela.FormShow();
    EXPECT_EQ(tela.Valor("TOKEN"), "");
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("TOKEN"));
    Salva();
    EXPECT_EQ(Coluna("TOKEN"), deOutraMaquina);
}

// Validation runs before any write: after "12a" is rejected, CNPJCLIENTE keeps its demo value and
// PARAM.ini is not created.
TEST_F(Configuracoes, NumeroDaVendaInvalidoNaoGravaNada) {
    tela.FormShow();
    tela.DefineValor("CNPJCLIENTE", "99999999000199");
    tela.DefineNumeroVenda("12a");
    tela.SalvarConfiguracoes();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "O Nº da Venda deve ser um número inteiro.");
    EXPECT_EQ(Coluna("CNPJCLIENTE"), "08723218000186");
    EXPECT_FALSE(QFile::exists(ambiente.Pasta() + "PARAM.ini"));
}

// A failing statement leaves every store of the save as it was.
TEST_F(Configuracoes, FalhaNoMeioDoSalvamentoDesfazTudo) {
    tela.FormShow();
    tela.DefineValor("CNPJCLIENTE", "99999999000199");
    tela.DefineNumeroVenda("55");
    // Dropping NOME makes the NFCE_CAIXA write fail, so the checks below show the CNPJ, the sale
    // number and PARAM.ini all left as before.
    ambiente.Executa(ambiente.Local(), "ALTER TABLE NFCE_CAIXA DROP NOME");
    tela.SalvarConfiguracoes();
    EXPECT_NE(ambiente.interacao.UltimaMensagem(), "Configurações salvas com sucesso");
    EXPECT_EQ(Coluna("CNPJCLIENTE"), "08723218000186");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_NUMERO").toInt(), 0);
    EXPECT_FALSE(QFile::exists(ambiente.Pasta() + "PARAM.ini"));
}

// Saving stores the certificate file's bytes in CERTBANCO. Saving another certificate at the same
// path replaces the row, so the count stays 1, and an empty CAMINHO deletes it.
TEST_F(Configuracoes, CertificadoNoBanco) {
    const QString arquivo = ambiente.Pasta() + "loja.pfx";
    CertificadoTeste{"LOJA LTDA:11222333000181", {}}.Grava(arquivo, "1234");
    tela.FormShow();
    tela.DefineValor("CAMINHO", arquivo);
    Salva();
    const QString contagem = "SELECT COUNT(*) FROM TBCERTIFICADO";
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), contagem).toInt(), 1);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT CERTBANCO FROM TBCERTIFICADO").toByteArray(),
              Le(arquivo));

    CertificadoTeste{"OUTRA LTDA:44555666000199", {}, 2}.Grava(arquivo, "1234");
    Salva();
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), contagem).toInt(), 1);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT CERTBANCO FROM TBCERTIFICADO").toByteArray(),
              Le(arquivo));

    tela.DefineValor("CAMINHO", "");
    Salva();
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), contagem).toInt(), 0);
}

// CarregaFormasDav lists the payment forms sorted by description; MarcaFormaDav marks by list
// position, and the save writes DAV as "S" or "N".
TEST_F(Configuracoes, FormasDePagamentoDoDavAutomatico) {
    tela.FormShow();
    tela.CarregaFormasDav();
    const auto& formas = tela.FormasDav();
    ASSERT_GE(formas.size(), 2);
    for (int i = 1; i < formas.size(); ++i)
        EXPECT_LE(formas[i - 1].descricao, formas[i].descricao);
    const QString primeira = formas[0].descricao;
    const QString segunda = formas[1].descricao;
    tela.MarcaFormaDav(0, true);
    tela.MarcaFormaDav(1, false);
    Salva();
    const QString sql = "SELECT DAV FROM NFCE_TIPO_PAGAMENTO WHERE DESCRICAO = ?";
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), sql, {primeira}).toString(), "S");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), sql, {segunda}).toString(), "N");
}

TEST_F(Configuracoes, ImpressoraDeRedeFicaNaLista) {
    // The C++ literal is the network path \\SERVIDOR\TERMICA.
    const QString rede = "\\\\SERVIDOR\\TERMICA";
    DefineColuna("ESCPOS", "NAO");
    DefineColuna("IMPRESSORA", rede);
    tela.FormShow();
    // In the non-ESC/POS mode the list opens with an empty entry and includes the stored network
    // printer.
    ASSERT_FALSE(tela.Impressoras().isEmpty());
    EXPECT_EQ(tela.Impressoras().first(), "");
    EXPECT_TRUE(tela.Impressoras().contains(rede));
    EXPECT_EQ(tela.Valor("IMPRESSORA"), rede);
    EXPECT_TRUE(tela.Impressora58mmHabilitada());
    EXPECT_FALSE(tela.GrupoEscPosHabilitado());

    // Switching to ESC/POS keeps the network printer selected, and its list no longer starts with
    // the empty entry.
    tela.DefineValor("ESCPOS", "SIM");
    EXPECT_TRUE(tela.Impressoras().contains(rede));
    EXPECT_EQ(tela.Valor("IMPRESSORA"), rede);
    EXPECT_NE(tela.Impressoras().value(0), "");
    EXPECT_TRUE(tela.GrupoEscPosHabilitado());

    // A printer the other mode does not list is not kept.
    tela.DefineValor("IMPRESSORA", "file:/tmp/cupom.txt");
    tela.DefineValor("ESCPOS", "NAO");
    EXPECT_EQ(tela.Valor("IMPRESSORA"), "");
}

// HTTPLIB "3" enables the TLS version choice without any message; "1" disables it, keeps the value
// and warns that httpWinINet is not available.
TEST_F(Configuracoes, BibliotecasEVersaoTls) {
    tela.FormShow();
    tela.DefineValor("HTTPLIB", "3");
    EXPECT_TRUE(tela.SSLTypeHabilitado());
    EXPECT_TRUE(ambiente.interacao.Mensagens().isEmpty());
    tela.DefineValor("HTTPLIB", "1");
    EXPECT_FALSE(tela.SSLTypeHabilitado());
    EXPECT_EQ(tela.Valor("HTTPLIB"), "1");
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("httpWinINet não está disponível"));
}

// InsereLogotipo copies the picked image into the test folder as logo.png and stores the copy's
// path. An empty pick leaves the logo as it was, and RemoveLogotipo clears both column and screen.
TEST_F(Configuracoes, Logotipo) {
    QDir().mkpath(ambiente.Pasta() + "fora");
    const QString origem = ambiente.Pasta() + "fora/logo.png";
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::black);
    ASSERT_TRUE(imagem.save(origem));
    tela.FormShow();
    EXPECT_EQ(tela.Logotipo(), "");

    ambiente.interacao.arquivos.push_back(origem);
    tela.InsereLogotipo();
    const QString copia = ambiente.Pasta() + "logo.png";
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_EQ(Coluna("LOGOTIPO"), copia);
    EXPECT_EQ(tela.Logotipo(), copia);

    ambiente.interacao.arquivos.push_back(QString());
    tela.InsereLogotipo();
    EXPECT_EQ(Coluna("LOGOTIPO"), copia);

    tela.RemoveLogotipo();
    EXPECT_EQ(Coluna("LOGOTIPO"), "");
    EXPECT_EQ(tela.Logotipo(), "");
}

TEST_F(Configuracoes, AbreAsTelasDeGavetaEBalanca) {
    // Each callback closes its screen with mrCancel; telasAbertas records the screens opened, in
    // call order.
    for (const char* classe : {"TFrmGaveta", "TForm5"})
        ambiente.interacao.telas[classe] = [](QObject&) { return int(Tela::mrCancel); };
    tela.ConfiguraGaveta();
    tela.ConfiguraBalanca();
    EXPECT_EQ(ambiente.interacao.telasAbertas, (QStringList{"TFrmGaveta", "TForm5"}));
}

// With MODELO "1" and PAGCODIGO "2" the output starts with the reset and the page command carrying
// byte 02. It has the bold text, "Ã" as byte C7 and the cut command. The printer is inactive
// afterwards, and an unopenable port shows a failure message instead.
TEST_F(Configuracoes, TesteDeImpressaoNaPortaArquivo) {
    const QString arquivo = ambiente.Pasta() + "teste.prn";
    tela.FormShow();
    tela.DefineValor("IMPRESSORA", "file:" + arquivo);
    tela.DefineValor("MODELO", "1");
    tela.DefineValor("PAGCODIGO", "2");
    tela.TesteImpressao();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Teste de impressão enviado com sucesso");
    const QByteArray bytes = Le(arquivo);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B\x40\x1B\x74\x02", 5))) << bytes.toHex(' ').toStdString();
    EXPECT_TRUE(bytes.contains("Texto em negrito"));
    EXPECT_TRUE(bytes.contains("IMPRESS\xC7O")) << "Ã in code page 850";
    EXPECT_TRUE(bytes.contains(QByteArray("\x1D\x56", 2))) << "cut";
    EXPECT_FALSE(FDataModule().ACBrPosPrinter1.Ativo());

    tela.DefineValor("IMPRESSORA", "/pasta-que-nao-existe/lp0");
    tela.TesteImpressao();
    EXPECT_NE(ambiente.interacao.UltimaMensagem(), "Teste de impressão enviado com sucesso");
}

// The script runs only after the password given equals SenhaADM. A wrong answer shows "Senha
// inválida", and a cancelled prompt (nullopt) leaves NFE_NUMERO at 0.
TEST_F(Configuracoes, ConsoleSqlSoComASenhaDoDia) {
    FDataModule().SenhaADM = "PV123";
    tela.FormShow();
    tela.DefineScript("UPDATE NFE_NUMERO SET NUMERO = 77");

    ambiente.interacao.textos.push_back(QString("errada"));
    tela.ExecutaScript();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Senha inválida");
    ambiente.interacao.textos.push_back(std::nullopt);
    tela.ExecutaScript();
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_NUMERO").toInt(), 0);

    ambiente.interacao.textos.push_back(QString("PV123"));
    tela.ExecutaScript();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Script Executado com Sucesso...");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT NUMERO FROM NFE_NUMERO").toInt(), 77);

    tela.DefineScript("SELECT NUMERO, SERIE FROM NFE_NUMERO");
    tela.ExecutaConsulta(); // already unlocked on this screen
    ASSERT_EQ(tela.ResultadoConsulta().rowCount(), 1);
    EXPECT_EQ(tela.ResultadoConsulta().record(0).value("NUMERO").toInt(), 77);

    tela.DefineScript("SELECT * FROM TABELA_QUE_NAO_EXISTE");
    tela.ExecutaConsulta();
    // A failing query reports the database error, which names the missing table.
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("TABELA_QUE_NAO_EXISTE"));
}

// Opening the screen while it is open brings the open one back.
TEST(TFrmConfiguracoesInstancia, UmaSoInstancia) {
    AmbienteTeste ambiente{AmbienteTeste::Dados::Demo};
    EXPECT_EQ(TFrmConfiguracoes::Instancia(), nullptr);
    bool trouxe = false;
    // The callback runs while the screen is open. Instancia points at it, and a second Exibe emits
    // TrazerParaFrente instead of opening another screen. After it closes, Instancia is null again
    // and only one screen was recorded.
    ambiente.interacao.telas["TFrmConfiguracoes"] = [&](QObject& t) {
        auto& aberta = static_cast<TFrmConfiguracoes&>(t);
        EXPECT_EQ(TFrmConfiguracoes::Instancia(), &aberta);
        EXPECT_EQ(aberta.Valor("CNPJCLIENTE"), "08723218000186");
        QObject::connect(&aberta, &TFrmConfiguracoes::TrazerParaFrente, [&] { trouxe = true; });
        TFrmConfiguracoes::Exibe();
        return int(Tela::mrCancel);
    };
    TFrmConfiguracoes::Exibe();
    EXPECT_TRUE(trouxe);
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{"TFrmConfiguracoes"});
    EXPECT_EQ(TFrmConfiguracoes::Instancia(), nullptr);
}

// LeDados takes the name and CNPJ from "NAME:CNPJ" or from a separate CNPJ field, dropping
// punctuation and accepting letters in the CNPJ. An 11-digit number after the colon gives an empty
// CNPJ. The serial is upper-case hex of at least two digits: 0x1A2B gives "1A2B" and 7 gives "07".
// Validity is about a year ahead, within 120 seconds.
TEST(CertificadoA1, DadosDoArquivo) {
    struct Caso {
        CertificadoTeste certificado;
        const char *razao, *cnpj, *serie;
    } casos[] = {
        {{"LOJA EXEMPLO LTDA:11222333000181", {}, 0x1A2B}, "LOJA EXEMPLO LTDA", "11222333000181", "1A2B"},
        {{"LOJA EXEMPLO LTDA", "44555666000199", 7}, "LOJA EXEMPLO LTDA", "44555666000199", "07"},
        {{"FULANO DE TAL:12345678909", {}, 9}, "FULANO DE TAL", "", "09"},
        {{"LOJA NOVA LTDA:12ABC34501DE35", {}, 3}, "LOJA NOVA LTDA", "12ABC34501DE35", "03"},
        {{"LOJA NOVA LTDA", "12.ABC.345/01DE-35", 4}, "LOJA NOVA LTDA", "12ABC34501DE35", "04"},
    };
    for (const Caso& c : casos) {
        const DadosCertificado d = CertificadoA1::LeDados(c.certificado.Pkcs12("s3nh@"), "s3nh@");
        EXPECT_EQ(d.RazaoSocial, c.razao);
        EXPECT_EQ(d.CNPJ, c.cnpj);
        EXPECT_EQ(d.Emissor, c.certificado.titular);
        EXPECT_EQ(d.NumeroSerie, c.serie);
        EXPECT_NEAR(d.Validade.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch() + 365 * 24 * 3600, 120);
    }
    // A wrong password, data that is not a certificate and a missing file each throw
    // ErroCertificado.
    EXPECT_THROW(CertificadoA1::LeDados(casos[0].certificado.Pkcs12("certa"), "errada"), ErroCertificado);
    EXPECT_THROW(CertificadoA1::LeDados("não é um certificado", ""), ErroCertificado);
    EXPECT_THROW(CertificadoA1::Le("/nao/existe.pfx", ""), ErroCertificado);
}

class RepositorioCertificados : public TesteComDemo {
protected:
    // The folder gets five files. alfa has no password, and beta carries a CNPJ with password
    // 1234. cpf names no CNPJ, outra uses another password, and nao has the .p12 extension.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(tela.PastaCertificados()));
        const QString pasta = tela.PastaCertificados();
        CertificadoTeste{"BETA LTDA:44555666000199", {}, 0xB}.Grava(pasta + "beta.pfx", "1234");
        CertificadoTeste{"ALFA LTDA:11222333000181", {}, 0xA}.Grava(pasta + "alfa.pfx", "");
        CertificadoTeste{"PESSOA FISICA:12345678909", {}, 0xC}.Grava(pasta + "cpf.pfx", "1234");
        CertificadoTeste{"OUTRA SENHA LTDA:77888999000100", {}, 0xD}.Grava(pasta + "outra.pfx", "9999");
        CertificadoTeste{"NAO PFX LTDA:77888999000100", {}, 0xE}.Grava(pasta + "nao.p12", "1234");
    }
    TFrmConfiguracoes tela;
};

// The certificates that open with the screen's password (or none) and name a CNPJ are listed.
TEST_F(RepositorioCertificados, EscolheDaLista) {
    tela.FormShow();
    tela.DefineValor("SENHA", "1234");
    ambiente.interacao.telas["TFrmSelecionaCertificado"] = [](QObject& t) {
        auto& escolha = static_cast<TFrmSelecionaCertificado&>(t);
        // Two of the five certificates qualify: ALFA at row 0 and BETA at row 1. Choosing row 1
        // with Return stores BETA's serial "0B", and Escape leaves it unchanged.
        EXPECT_EQ(escolha.Cabecalho(), "2 - Certificados Encontrados...");
        EXPECT_EQ(escolha.Lista().data(escolha.Lista().index(0, 1)).toString(), "ALFA LTDA");
        EXPECT_EQ(escolha.Lista().data(escolha.Lista().index(1, 2)).toString(), "44555666000199");
        escolha.DefineLinhaAtual(1);
        escolha.TeclaPressionada(Qt::Key_Return, Qt::NoModifier);
        return escolha.ModalResult();
    };
    tela.EscolheCertificadoRepositorio();
    EXPECT_EQ(tela.Valor("SERIECERT"), "0B");

    ambiente.interacao.telas["TFrmSelecionaCertificado"] = [](QObject& t) {
        auto& escolha = static_cast<TFrmSelecionaCertificado&>(t);
        escolha.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
        return escolha.ModalResult();
    };
    tela.EscolheCertificadoRepositorio();
    EXPECT_EQ(tela.Valor("SERIECERT"), "0B");
}

// On an empty list Return does nothing: ModalResult stays mrNone and nothing is chosen.
TEST(TFrmSelecionaCertificado, EnterSoComLinhas) {
    TFrmSelecionaCertificado vazia({});
    EXPECT_EQ(vazia.Cabecalho(), "0 - Certificados Encontrados...");
    vazia.TeclaPressionada(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(vazia.ModalResult(), Tela::mrNone);
    EXPECT_EQ(vazia.Escolhido(), "");
}

// The picked file goes to CAMINHO and is opened with the screen's SENHA to show company, CNPJ and
// serial.
TEST_F(RepositorioCertificados, ArquivoEscolhidoMostraSeusDados) {
    tela.FormShow();
    tela.DefineValor("SENHA", "1234");
    ambiente.interacao.arquivos.push_back(tela.PastaCertificados() + "beta.pfx");
    tela.EscolheArquivoCertificado();
    EXPECT_EQ(tela.Valor("CAMINHO"), tela.PastaCertificados() + "beta.pfx");
    EXPECT_TRUE(tela.DadosCertificado().contains("Empresa: BETA LTDA"));
    EXPECT_TRUE(tela.DadosCertificado().contains("CNPJ: 44555666000199"));
    EXPECT_TRUE(tela.DadosCertificado().contains("Série: 0B"));
}
