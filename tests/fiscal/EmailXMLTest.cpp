// The e-mail of a document stored in the XML store, to a local SMTP server.
#include "AmbienteFiscal.h"
#include "ServidorSmtp.h"

#include "config/BancoFirebird.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/XMLBanco.h"

namespace {

// A 44-digit key. The test expects the subject and body to show number 000000123 and series 001,
// the values held at those positions of the key.
const QString Chave = QStringLiteral("35260308723218000186650010000001231000001230");
// A minimal nfeProc document. The attachment must come back byte for byte equal to it.
const QByteArray Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe/></nfeProc>";

class EmailXML : public AmbienteFiscal {
protected:
    void SetUp() override {
        AmbienteFiscal::SetUp();
        // Creates the XML store database from its scripts before each test, so GravaXMLBanco has
        // somewhere to write.
        BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(FDataModuleConexao().LocalBancoXML()),
                                           FDataModuleConexao().SenhaBanco(),
                                           {QStringLiteral(":/db/backoffice/xml")});
    }

    // The back office's e-mail settings pointing at `porta` on this machine.
    void ConfiguraEmail(int porta, const QString& destinatarios) {
        // The UPDATE has no WHERE, so it sets every parameter row. Recipients are one string
        // separated by semicolons, and the password is stored in the form Segredo::Cifra produces.
        ambiente.Executa(
            ambiente.Balcao(),
            QStringLiteral("UPDATE TBPARAMETROS SET NFEUSUARIO=?, NFESMTP=?, NFEPORTA=?, NFESENHA=?, "
                           "NFESSL='NAO', NFETLS='NAO', EMAILNFCE=?"),
            {QStringLiteral("loja@bellamassa.com.br"), QStringLiteral("127.0.0.1"), QString::number(porta),
             Segredo::Cifra(QStringLiteral("segredo")), destinatarios});
        // Called after the UPDATE so the data module picks up the new e-mail settings.
        FDataModule().ConfiguraEmail();
    }
};

TEST_F(EmailXML, NotaGuardadaVaiPorEmailComOXmlAnexo) {
    // A local SMTP server that offers PLAIN authentication.
    ServidorSmtp servidor(ServidorSmtp::Com("PLAIN"));
    ConfiguraEmail(servidor.Porta(), QStringLiteral("contador@escritorio.com.br; dono@bellamassa.com.br"));

    // Storing the XML is what triggers the e-mail: the test makes no separate send call.
    XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, Chave + QStringLiteral("-procNfe.xml"), Xml,
                            XMLBanco::Tipo::tpNfce, QDate(2026, 3, 5));

    const QList<SessaoSmtp> sessoes = servidor.Sessoes();
    // Two recipients still produce a single SMTP session.
    ASSERT_EQ(sessoes.size(), 1);
    const SessaoSmtp& sessao = sessoes.first();
    EXPECT_EQ(sessao.usuario, "loja@bellamassa.com.br");
    EXPECT_EQ(sessao.remetente, "loja@bellamassa.com.br");
    // the first address is the recipient; every address is also a blind copy
    EXPECT_TRUE(sessao.destinatarios.contains("contador@escritorio.com.br"));
    EXPECT_TRUE(sessao.destinatarios.contains("dono@bellamassa.com.br"));
    const Parte mensagem = Separa(sessao.mensagem);
    EXPECT_EQ(mensagem.cabecalhos.value("to"), "<contador@escritorio.com.br>");
    // The blind copies exist only in the envelope recipients and never as a header.
    EXPECT_FALSE(mensagem.cabecalhos.contains("bcc"));
    // The subject holds "º", so it arrives encoded and is decoded before comparing.
    EXPECT_EQ(Decodifica(mensagem.cabecalhos.value("subject")),
              QStringLiteral("NFC-e nº 000000123 - Serie: 001"));
    EXPECT_TRUE(mensagem.cabecalhos.value("disposition-notification-to").contains("loja@bellamassa.com.br"));

    const QList<Parte> partes = Partes(mensagem);
    // Two parts are expected: the plain-text body first, then the XML attachment.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_TRUE(partes[0].cabecalhos.value("content-type").startsWith("text/plain"));
    EXPECT_TRUE(
        QString::fromUtf8(partes[0].Conteudo())
            .startsWith(QStringLiteral("Envio da NFC-e nº000000123 - Serie: 001\r\nChave: ") + Chave));
    EXPECT_TRUE(partes[1].cabecalhos.value("content-disposition").contains("attachment"));
    // The attachment name ends in "-ProcNfe.xml" with a capital P, although the file was stored as
    // "-procNfe.xml".
    EXPECT_TRUE(partes[1].cabecalhos.value("content-type").contains(Chave.toLatin1() + "-ProcNfe.xml"));
    EXPECT_EQ(partes[1].Conteudo(), Xml);
}

TEST_F(EmailXML, UmEnderecoSemCopiaOcultaEFalhaIgnorada) {
    {
        ServidorSmtp servidor(ServidorSmtp::Com("PLAIN"));
        ConfiguraEmail(servidor.Porta(), QStringLiteral("contador@escritorio.com.br"));
        XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, Chave, Xml, XMLBanco::Tipo::tpNfce,
                                QDate(2026, 3, 5));
        ASSERT_EQ(servidor.Sessoes().size(), 1);
        EXPECT_EQ(servidor.Sessoes().first().destinatarios, QList<QByteArray>{"contador@escritorio.com.br"});
    }
    // the server gone: the note is stored all the same
    const QString outra = Chave.left(25) + QStringLiteral("000000124") + Chave.mid(34);
    EXPECT_NO_THROW(XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, outra, Xml, XMLBanco::Tipo::tpNfce,
                                            QDate(2026, 3, 5)));
    // The failed e-mail does not stop the record: the XML reads back unchanged.
    EXPECT_EQ(XMLBanco::LeXMLBanco(outra, XMLBanco::Tipo::tpNfce), Xml);

    // no recipients: nothing is sent
    ServidorSmtp servidor(ServidorSmtp::Com("PLAIN"));
    // An empty recipient list must not open any session.
    ConfiguraEmail(servidor.Porta(), QString());
    XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, Chave, Xml, XMLBanco::Tipo::tpNfce,
                            QDate(2026, 3, 5));
    EXPECT_TRUE(servidor.Sessoes().isEmpty());
}

} // namespace
