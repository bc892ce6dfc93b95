/*
 * Tests ClienteHttp over TLS against ServidorHttp instances configured with SSL_CTX objects from
 * CertificadosTeste. Peer checks depend on whether a CA file is given and whether verification is
 * on. NomeDoCliente echoes the common name of the client certificate, so a test can see which
 * certificate was presented. Pede turns success or an ErroRede into a Resultado, so the
 * table-driven loops check both outcomes the same way.
 */
#include "ServidorTeste.h"
#include "platform/rede/CertificadoCliente.h"
#include "platform/rede/ClienteHttp.h"
#include "platform/rede/ErroRede.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Rede;

namespace {

CertificadosTeste& Certificados() {
    static CertificadosTeste certificados;
    return certificados;
}

// Answers with the common name of the client's certificate ("-" without one).
void NomeDoCliente(const RequisicaoRecebida&, ConexaoTeste& c) {
    const QString nome = c.NomeClienteTls();
    Responde(c, 200, "OK", nome.isEmpty() ? "-" : nome.toUtf8());
}

// Starts as a failure of type Outro; Pede overwrites it with the real outcome.
struct Resultado {
    bool ok = false;
    TipoErroRede tipo = TipoErroRede::Outro;
    QString mensagem;
    QByteArray corpo;
};

Resultado Pede(const ClienteHttp& cliente, const QString& url) {
    Resultado r;
    try {
        r.corpo = cliente.Get(url).corpo;
        r.ok = true;
    } catch (const ErroRede& e) {
        r.tipo = e.Tipo();
        r.mensagem = e.Mensagem();
    }
    return r;
}

} // namespace

// Acceptance must follow the rule in the test's name: the test CA signed the server certificate,
// but the system store does not know it. Only turning verification off accepts the self-signed
// certificate. Every rejection is Tls and names the host.
TEST(Https, PeerSoEAceitoQuandoUmaCAConhecidaOGarante) {
    CertificadosTeste& c = Certificados();
    struct Caso {
        const char* nome;
        SSL_CTX* servidor;
        bool informaCA;
        bool verifica;
        bool aceito;
    };
    const Caso casos[] = {
        {"CA do sistema não conhece a CA de teste", c.contextoServidor, false, true, false},
        {"CA de teste informada", c.contextoServidor, true, true, true},
        {"autoassinado que a CA não garante", c.contextoAutoAssinado, true, true, false},
        {"verificação desligada", c.contextoAutoAssinado, false, false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ServidorHttp servidor(NomeDoCliente, caso.servidor);
        ClienteHttp cliente;
        cliente.Opcoes().verificaPeer = caso.verifica;
        if (caso.informaCA)
            cliente.Opcoes().arquivoCA = c.arquivoCA;
        const Resultado r = Pede(cliente, servidor.Url("/ws"));
        EXPECT_EQ(r.ok, caso.aceito) << r.mensagem.toStdString();
        if (!caso.aceito) {
            EXPECT_EQ(r.tipo, TipoErroRede::Tls);
            EXPECT_TRUE(r.mensagem.contains("127.0.0.1")) << r.mensagem.toStdString();
        }
    }
}

// This server requires a client certificate, so the first request without one fails. The legacy
// and modern PKCS#12 blobs must both load, give the same Titular, and present that name to the
// server.
TEST(Https, CertificadoDoClienteEmPkcs12ModernoELegado) {
    CertificadosTeste& c = Certificados();
    ServidorHttp servidor(NomeDoCliente, c.contextoExigeCliente);
    ClienteHttp cliente;
    cliente.Opcoes().arquivoCA = c.arquivoCA;
    EXPECT_FALSE(Pede(cliente, servidor.Url("/")).ok);

    for (const QByteArray& p12 : {c.clienteP12Legado, c.clienteP12}) {
        cliente.Opcoes().certificado = CertificadoCliente::DeDados(p12, c.senhaCliente);
        EXPECT_EQ(cliente.Opcoes().certificado.Titular(), "Loja Teste:12345678000195");
        const Resultado r = Pede(cliente, servidor.Url("/"));
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(r.corpo, "Loja Teste:12345678000195");
    }
}

// The modern PKCS#12 is written to a file so it is loaded by path. The error cases are a wrong
// password, a PEM that is not PKCS#12, and a missing file. Messages use only the file name and
// must never contain the password.
TEST(Https, CertificadoDoClienteInvalidoDaMensagemSemASenha) {
    CertificadosTeste& c = Certificados();
    const QString arquivo = c.pasta.filePath("loja.pfx");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.clienteP12);
    f.close();

    const CertificadoCliente bom(arquivo, c.senhaCliente);
    EXPECT_TRUE(bom.ValidoAte().isValid());

    struct Caso {
        QString arquivo;
        QByteArray senha;
        TipoErroRede tipo;
        QString mensagem;
    };
    const Caso casos[] = {
        {arquivo, "senha-errada-123", TipoErroRede::Certificado,
         "Senha do certificado digital loja.pfx incorreta."},
        {c.arquivoCA, "senha-errada-123", TipoErroRede::Certificado,
         "O certificado digital ca.pem não é um arquivo PKCS#12 com certificado e chave privada."},
        {c.pasta.filePath("nao-existe.pfx"), "senha-errada-123", TipoErroRede::Arquivo,
         "Não foi possível ler o certificado digital nao-existe.pfx."},
    };
    for (const Caso& caso : casos) {
        try {
            CertificadoCliente certificado(caso.arquivo, caso.senha);
            ADD_FAILURE() << caso.arquivo.toStdString();
        } catch (const ErroRede& e) {
            EXPECT_EQ(e.Tipo(), caso.tipo);
            EXPECT_EQ(e.Mensagem(), caso.mensagem);
            EXPECT_FALSE(e.Mensagem().contains(caso.senha));
        }
    }
}
