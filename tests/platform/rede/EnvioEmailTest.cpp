/*
 * Tests EnvioEmail against ServidorSmtp, a local server that records each delivered session and
 * every password it receives. The delivered text is parsed back with Separa, Partes and Decodifica
 * to check headers, body and attachments. Nota supplies a message built to stress encoding,
 * addressing and body handling. Config points at a given port with the test CA. Erro captures the
 * error a send should raise.
 */
#include "platform/rede/EnvioEmail.h"
#include "ServidorSmtp.h"
#include "platform/rede/ErroRede.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Rede;

namespace {

// A function-local static, so the certificates are built once, on first use, and shared by every
// test here.
CertificadosTeste& Certificados() {
    static CertificadosTeste certificados;
    return certificados;
}

// The sender name has accents. One address appears in both To and Bcc. The body mixes CRLF with a
// lone LF and has a line starting with a dot. The second attachment is binary with no type given.
MensagemEmail Nota() {
    MensagemEmail m;
    m.remetente = "nfce@loja.com.br";
    m.nomeRemetente = "Padaria São João";
    m.para = {"contador@escritorio.com.br"};
    m.copiaOculta = {"contador@escritorio.com.br", "dono@loja.com.br"};
    m.assunto = "NFC-e nº 123 - Serie: 1";
    m.corpo = "Envio da NFC-e nº123 - Serie: 1\r\nChave: "
              "35261212345678000195650010000001231000001230\n.linha com ponto";
    m.anexos = {{"35261212345678000195650010000001231000001230-ProcNfe.xml",
                 "<?xml version=\"1.0\"?><nfeProc>ação</nfeProc>\n", "application/xml"},
                {"relatório.pdf", QByteArray("%PDF\x00\xff\x01", 7), {}}};
    m.confirmacaoLeitura = true;
    return m;
}

// The host is left at its default. Only port, login and CA are set.
ConfigSmtp Config(int porta) {
    ConfigSmtp config;
    config.porta = porta;
    config.usuario = "nfce@loja.com.br";
    config.senha = "segredo";
    config.arquivoCA = Certificados().arquivoCA;
    return config;
}

// Returns the thrown ErroRede. If nothing is thrown, the test is marked failed and a placeholder
// error is returned.
ErroRede Erro(const ConfigSmtp& config, const MensagemEmail& mensagem = Nota()) {
    try {
        EnvioEmail(config).Envia(mensagem);
    } catch (const ErroRede& e) {
        return e;
    }
    ADD_FAILURE() << "envio sem erro";
    return ErroRede(TipoErroRede::Outro, "");
}

} // namespace

// Runs once per mechanism. The address in both To and Bcc must be sent as a recipient only once.
// The Bcc address must not appear anywhere in the data. The date header must exist, and the
// disposition-notification-to header must carry the sender because confirmacaoLeitura is set.
TEST(EnvioEmail, EntregaAMensagemComAnexosPorPlainELogin) {
    for (const QByteArray mecanismo : {"PLAIN", "LOGIN"}) {
        SCOPED_TRACE(mecanismo.toStdString());
        ServidorSmtp servidor(ServidorSmtp::Com(mecanismo));
        EnvioEmail(Config(servidor.Porta())).Envia(Nota());

        const SessaoSmtp sessao = servidor.Sessoes().value(0);
        EXPECT_EQ(sessao.usuario, "nfce@loja.com.br");
        EXPECT_EQ(sessao.senha, "segredo");
        EXPECT_EQ(sessao.remetente, "nfce@loja.com.br");
        EXPECT_EQ(sessao.destinatarios,
                  (QList<QByteArray>{"contador@escritorio.com.br", "dono@loja.com.br"}));

        const Parte mensagem = Separa(sessao.mensagem);
        EXPECT_EQ(Decodifica(mensagem.cabecalhos.value("subject")), "NFC-e nº 123 - Serie: 1");
        EXPECT_EQ(Decodifica(mensagem.cabecalhos.value("from")), "\"Padaria São João\" <nfce@loja.com.br>");
        EXPECT_EQ(mensagem.cabecalhos.value("to"), "<contador@escritorio.com.br>");
        EXPECT_FALSE(mensagem.cabecalhos.contains("bcc"));
        EXPECT_FALSE(sessao.mensagem.contains("dono@loja"));
        EXPECT_EQ(mensagem.cabecalhos.value("disposition-notification-to"), "<nfce@loja.com.br>");
        EXPECT_TRUE(mensagem.cabecalhos.contains("date"));

        const QList<Parte> partes = Partes(mensagem);
        ASSERT_EQ(partes.size(), 3);
        // The lone LF must come back as CRLF. The server strips one leading dot, so getting
        // ".linha" back shows the client doubled it.
        EXPECT_EQ(QString::fromUtf8(partes[0].Conteudo()),
                  "Envio da NFC-e nº123 - Serie: 1\r\nChave: 35261212345678000195650010000001231000001230\r\n"
                  ".linha com ponto");
        EXPECT_EQ(partes[1].Conteudo(), Nota().anexos[0].conteudo);
        EXPECT_TRUE(partes[1].cabecalhos.value("content-disposition").contains("-ProcNfe.xml\""));
        EXPECT_TRUE(partes[1].cabecalhos.value("content-type").startsWith("application/xml;"));
        EXPECT_EQ(partes[2].Conteudo(), Nota().anexos[1].conteudo);
        EXPECT_EQ(Decodifica(partes[2].cabecalhos.value("content-disposition")),
                  "attachment; filename=\"relatório.pdf\"");
    }
}

// The tls flag upgrades a plain connection with STARTTLS. The ssl flag speaks TLS from the first
// byte. In both cases the server must see encryption before AUTH.
TEST(EnvioEmail, ConexaoSeguraPorStartTlsOuSslImplicito) {
    CertificadosTeste& c = Certificados();
    ServidorSmtp comStartTls(ServidorSmtp::Com("PLAIN", c.contextoServidor));
    ConfigSmtp config = Config(comStartTls.Porta());
    config.tls = true;
    EnvioEmail(config).Envia(Nota());
    EXPECT_TRUE(comStartTls.Sessoes().value(0).tlsAntesDoLogin);

    ServidorSmtp implicito(ServidorSmtp::Com("LOGIN", nullptr, c.contextoServidor));
    config = Config(implicito.Porta());
    config.ssl = true;
    EnvioEmail(config).Envia(Nota());
    EXPECT_TRUE(implicito.Sessoes().value(0).tlsAntesDoLogin);
    EXPECT_EQ(implicito.Sessoes().value(0).destinatarios.size(), 2);
}

// Three ways TLS can fail: a server that never offers STARTTLS while tls is required, a
// certificate whose CA was not given, and a self-signed certificate. Each must fail as Tls, naming
// the host. An empty SenhasRecebidas shows that AUTH was never sent.
TEST(EnvioEmail, FalhasDeSegurancaNaoEnviamASenha) {
    CertificadosTeste& c = Certificados();
    struct Caso {
        const char* nome;
        ServidorSmtp::Config servidor;
        bool informaCA;
    };
    const Caso casos[] = {
        {"servidor sem STARTTLS", ServidorSmtp::Com("PLAIN"), true},
        {"certificado que nenhuma CA conhecida garante", ServidorSmtp::Com("PLAIN", c.contextoServidor),
         false},
        {"autoassinado", ServidorSmtp::Com("PLAIN", c.contextoAutoAssinado), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ServidorSmtp servidor(caso.servidor);
        ConfigSmtp config = Config(servidor.Porta());
        config.tls = true;
        if (!caso.informaCA)
            config.arquivoCA.clear();
        const ErroRede erro = Erro(config);
        EXPECT_EQ(erro.Tipo(), TipoErroRede::Tls) << erro.Mensagem().toStdString();
        EXPECT_TRUE(erro.Mensagem().contains("127.0.0.1"));
        EXPECT_TRUE(servidor.SenhasRecebidas().isEmpty());
    }
}

// This server refuses any recipient containing "inexistente". A wrong password gives Autenticacao.
// The right password with a refused recipient gives Recusado, with the 550 code in the message.
TEST(EnvioEmail, RecusasDoServidorViramMensagensClaras) {
    ServidorSmtp servidor(ServidorSmtp::Com("LOGIN", nullptr, nullptr, "inexistente"));
    ConfigSmtp config = Config(servidor.Porta());
    config.senha = "senha-errada-987";
    ErroRede erro = Erro(config);
    EXPECT_EQ(erro.Tipo(), TipoErroRede::Autenticacao);
    EXPECT_EQ(erro.Mensagem(), "O servidor 127.0.0.1 recusou o usuário ou a senha.");

    MensagemEmail mensagem = Nota();
    mensagem.para = {"inexistente@loja.com.br"};
    mensagem.copiaOculta.clear();
    erro = Erro(Config(servidor.Porta()), mensagem);
    EXPECT_EQ(erro.Tipo(), TipoErroRede::Recusado);
    EXPECT_EQ(erro.Mensagem(), "O servidor de e-mail 127.0.0.1 recusou a mensagem (código 550).");
}

// Bad addresses, CR/LF in commands, no recipients, and a bad or empty host must all raise Outro.
// None of them may deliver a session. The last part builds the text directly: CR and LF in the
// subject each become a space, hence the two spaces, and the attachment name cannot start a
// header.
TEST(EnvioEmail, EnderecosETextosNaoInjetamComandosNemCabecalhos) {
    ServidorSmtp servidor(ServidorSmtp::Com("PLAIN"));
    const QList<std::function<void(MensagemEmail&)>> invalidas = {
        [](MensagemEmail& m) { m.para = {"a@b.com>\r\nRCPT TO:<outro@c.com"}; },
        [](MensagemEmail& m) { m.remetente = "nfce@loja.com.br\r\nDATA"; },
        [](MensagemEmail& m) { m.copia = {"sem-arroba"}; },
        [](MensagemEmail& m) { m.para.clear(), m.copiaOculta.clear(); },
    };
    for (const auto& altera : invalidas) {
        MensagemEmail m = Nota();
        altera(m);
        EXPECT_EQ(Erro(Config(servidor.Porta()), m).Tipo(), TipoErroRede::Outro);
    }
    for (const QString& host : {QString("smtp loja\r\nRSET"), QString("")}) {
        ConfigSmtp config = Config(servidor.Porta());
        config.host = host;
        EXPECT_EQ(Erro(config).Tipo(), TipoErroRede::Outro);
    }
    EXPECT_TRUE(servidor.Sessoes().isEmpty());

    MensagemEmail m = Nota();
    m.assunto = "Nota\r\nBcc: intruso@fora.com";
    m.anexos = {{"a\"b\r\nX-Injetado: 1.xml", "x", {}}};
    const Parte mensagem = Separa(MontaMensagem(m, QDateTime::currentDateTime(), "SEP"));
    EXPECT_FALSE(mensagem.cabecalhos.contains("bcc"));
    EXPECT_EQ(mensagem.cabecalhos.value("subject"), "Nota  Bcc: intruso@fora.com");
    EXPECT_FALSE(mensagem.corpo.contains("\r\nX-Injetado"));
}

// Eight repeats with an emoji make a long subject. It must decode back exactly while keeping every
// line within 78 characters. The fixed date and the "SEP" boundary make the output repeatable, and
// the -3 hour zone shows up as -0300.
TEST(EnvioEmail, AssuntoLongoEmPalavrasCodificadasCurtas) {
    MensagemEmail m = Nota();
    m.assunto = QString("Açúcar e café 😀 ").repeated(8).trimmed();
    const QDateTime data(QDate(2026, 12, 15), QTime(10, 30, 5), QTimeZone(-3 * 3600));
    const QByteArray texto = MontaMensagem(m, data, "SEP");
    const Parte mensagem = Separa(texto);
    EXPECT_EQ(Decodifica(mensagem.cabecalhos.value("subject")), m.assunto);
    EXPECT_EQ(mensagem.cabecalhos.value("date"), "Tue, 15 Dec 2026 10:30:05 -0300");
    for (const QByteArray& linha : texto.split('\n'))
        EXPECT_LE(linha.size(), 78) << linha.toStdString();
}
