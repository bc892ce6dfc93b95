/*
 * Tests ClienteSefaz against SefazLocal, a local HTTPS service with its own CA. SefazLocal issues
 * A1 certificates, lists authorized, cancelled and voided records, keeps them across Inicia calls,
 * and injects failures on request. The fixture starts it in a temporary directory, creates a
 * PKCS#12 for the issuer CNPJ, and writes an address override file. Cliente reads the official
 * address list merged with that override, then builds a client that signs with the certificate and
 * uses the same PKCS#12 as its TLS client certificate.
 */
#include "platform/nfe/ClienteSefaz.h"
#include "SefazLocal.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/nfe/NFCeAssinada.h"
#include "platform/nfe/XmlNFe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QString Cnpj = QStringLiteral("11222333000181");

// A one-item note of `nNF` signed with `certificado` (cNF picks another key for the same number).
QByteArray NotaAssinada(const CertificadoNFe& certificado, int nNF, int cNF = 0) {
    // A one-item note of 10.00 with a single 10.00 payment. cNF defaults to 6000000 + nNF so that
    // each number gets its own access key.
    NFe n;
    n.ide.cUF = 35;
    n.ide.cNF = cNF ? cNF : 6000000 + nNF;
    n.ide.natOp = QStringLiteral("VENDA");
    n.ide.serie = 1;
    n.ide.nNF = nNF;
    // Emission time expressed at a fixed UTC-3 offset.
    n.ide.dhEmi = QDateTime::currentDateTime().toTimeZone(QTimeZone(-3 * 3600));
    n.ide.cMunFG = 3550308;
    n.ide.tpAmb = 2;
    n.ide.verProc = QStringLiteral("1.0");
    n.emitente.CNPJ = Cnpj;
    n.emitente.xNome = QStringLiteral("LOJA DEMO LTDA");
    n.emitente.enderEmit = {QStringLiteral("RUA DAS FLORES"),
                            QStringLiteral("100"),
                            QString(),
                            QStringLiteral("CENTRO"),
                            3550308,
                            QStringLiteral("SAO PAULO"),
                            QStringLiteral("SP"),
                            QStringLiteral("01001000"),
                            1058,
                            QStringLiteral("BRASIL"),
                            QString()};
    n.emitente.IE = QStringLiteral("111111111119");
    n.emitente.CRT = 1;
    auto& d = n.AdicionaItem();
    d.nItem = 1;
    d.prod.cProd = QStringLiteral("101");
    d.prod.cEAN = d.prod.cEANTrib = QStringLiteral("SEM GTIN");
    d.prod.xProd = QStringLiteral("PIZZA");
    d.prod.NCM = QStringLiteral("19059090");
    d.prod.CFOP = QStringLiteral("5102");
    d.prod.uCom = d.prod.uTrib = QStringLiteral("UN");
    d.prod.qCom = d.prod.qTrib = 1;
    d.prod.vUnCom = d.prod.vUnTrib = d.prod.vProd = 10;
    d.imposto.icms.CSOSN = QStringLiteral("102");
    n.icmsTot.vProd = n.icmsTot.vNF = 10;
    n.pag.append({QStringLiteral("01"), QString(), 10, std::nullopt});
    // The CSC id and token feed the QR code data; Gera returns the signed XML.
    NFCeAssinada::Parametros p;
    p.IdCSC = QStringLiteral("000001");
    p.CSC = QStringLiteral("0123456789ABCDEF");
    p.ConsultaQR = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    p.UrlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    return NFCeAssinada::Gera(n, certificado, p);
}

QString ChaveDe(const QByteArray& nfe) {
    // The access key follows the 7-character marker Id="NFe, so mid starts at i + 7 and takes its
    // 44 characters.
    const qsizetype i = nfe.indexOf("Id=\"NFe");
    return QString::fromLatin1(nfe.mid(i + 7, 44));
}

class ClienteSefazTeste : public ::testing::Test {
protected:
    void SetUp() override {
        sefaz = std::make_unique<SefazLocal>(pasta.path());
        QString erro;
        ASSERT_TRUE(sefaz->Inicia(&erro)) << erro.toStdString();
        // One PKCS#12 serves both for signing notes and as the TLS client certificate.
        pkcs12 = sefaz->A1(QStringLiteral("LOJA DEMO LTDA"), Cnpj, "s3nha");
        certificado = CertificadoNFe::DeDados(pkcs12, "s3nha");
        sefaz->EscreveEnderecos(pasta.filePath(QStringLiteral("enderecos.ini")), QStringLiteral("SP"));
    }

    // Connect timeout 2 s and a configurable total timeout. ca defaults to the local server's CA;
    // passing another CA makes server verification fail.
    ClienteSefaz Cliente(int tempoTotalMs = 5000, const QString& ca = {}) {
        ClienteSefaz::Opcoes o;
        o.UF = QStringLiteral("SP");
        o.tpAmb = 2;
        o.CNPJ = Cnpj;
        o.TempoConexaoMs = 2000;
        o.TempoTotalMs = tempoTotalMs;
        o.ArquivoCA = ca.isEmpty() ? sefaz->ArquivoCA() : ca;
        return ClienteSefaz(
            o,
            Sefaz::LeEnderecos(QStringLiteral(PDV_FONTES "/recursos/fiscal/nfce-webservices.ini"),
                               pasta.filePath(QStringLiteral("enderecos.ini")), QStringLiteral("SP"), 2),
            certificado, Rede::CertificadoCliente::DeDados(pkcs12, "s3nha"));
    }

    QTemporaryDir pasta;
    std::unique_ptr<SefazLocal> sefaz;
    QByteArray pkcs12;
    CertificadoNFe certificado;
};

// The service answers 107 first. A fresh note is authorized with a protocol for its own key, a
// 15-character nProt, and a digVal equal to the note's signature digest. Resending gives 204; the
// same number under cNF 7777777 gives 539, with the first key in the reason. Querying the key
// returns the same nProt, and an unknown key gives 217.
TEST_F(ClienteSefazTeste, AutorizaDuplicidadesEConsulta) {
    const ClienteSefaz cliente = Cliente();
    EXPECT_EQ(cliente.StatusServico().cStat(), 107);

    const QByteArray nota = NotaAssinada(certificado, 10);
    const QString chave = ChaveDe(nota);
    const Sefaz::RetornoAutorizacao r = cliente.Autoriza(nota, 1);
    ASSERT_TRUE(r.Autorizada()) << r.xMotivoNota().toStdString();
    EXPECT_EQ(r.Protocolo.chNFe, chave);
    EXPECT_EQ(r.Protocolo.nProt.size(), 15);
    EXPECT_EQ(r.Protocolo.digVal, AssinaturaNFe::DigestValue(nota));
    EXPECT_EQ(sefaz->Autorizadas(), QStringList{chave});

    // the same key again; the same number under another key
    EXPECT_EQ(cliente.Autoriza(nota, 2).cStatNota(), 204);
    const Sefaz::RetornoAutorizacao outra = cliente.Autoriza(NotaAssinada(certificado, 10, 7777777), 3);
    EXPECT_EQ(outra.cStatNota(), 539);
    EXPECT_TRUE(outra.xMotivoNota().contains(QStringLiteral("[chNFe:") + chave + u']'));

    const Sefaz::RetornoAutorizacao consulta = cliente.ConsultaProtocolo(chave);
    EXPECT_TRUE(consulta.Autorizada());
    EXPECT_EQ(consulta.Protocolo.nProt, r.Protocolo.nProt);
    EXPECT_EQ(cliente.ConsultaProtocolo(ChaveDe(NotaAssinada(certificado, 11))).cStat(), 217);

    // A restart loses nothing.
    QString erro;
    // Restarting the local service must keep the record, so the resend is still a duplicate.
    ASSERT_TRUE(sefaz->Inicia(&erro)) << erro.toStdString();
    EXPECT_EQ(cliente.Autoriza(nota, 4).cStatNota(), 204);
}

TEST_F(ClienteSefazTeste, LoteEmProcessamentoAssincronoERejeicao) {
    const ClienteSefaz cliente = Cliente();
    // The three injected behaviours apply in order to the next three authorizations. The first
    // gives 105, yet a later query shows the note authorized. The second must be followed up with
    // the receipt, so nRec is set and the note ends authorized. The third is rejected with 778 and
    // its reason text. Only the first two are recorded.
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 lote-em-processamento"),
                   QStringLiteral("NFeAutorizacao4 assincrono"),
                   QStringLiteral("NFeAutorizacao4 rejeita 778 Rejeicao: NCM inexistente [12]")});
    const QByteArray primeira = NotaAssinada(certificado, 20);
    const Sefaz::RetornoAutorizacao r105 = cliente.Autoriza(primeira, 1);
    EXPECT_EQ(r105.cStat(), 105);
    EXPECT_FALSE(r105.Autorizada());
    EXPECT_TRUE(cliente.ConsultaProtocolo(ChaveDe(primeira)).Autorizada());

    const Sefaz::RetornoAutorizacao r103 = cliente.Autoriza(NotaAssinada(certificado, 21), 2);
    EXPECT_TRUE(r103.Autorizada()); // asked with the receipt
    EXPECT_FALSE(r103.Resposta.nRec.isEmpty());

    const Sefaz::RetornoAutorizacao rejeitada = cliente.Autoriza(NotaAssinada(certificado, 22), 3);
    EXPECT_EQ(rejeitada.cStatNota(), 778);
    EXPECT_TRUE(rejeitada.xMotivoNota().contains(QStringLiteral("[12]")));
    EXPECT_EQ(sefaz->Autorizadas().size(), 2);
}

// Each way of not getting an answer is a communication failure whose text carries the code
// the transmission routine reads; answers that make no sense are refused, not recorded.
TEST_F(ClienteSefazTeste, FalhasDeComunicacaoERespostasInvalidas) {
    // Each case gives the injected failure, whether ErroSefaz must flag communication, and text
    // the message must contain. A 2500 ms delay past the 1000 ms budget gives 12002; HTTP 503 and
    // 500 show their status; a dropped connection gives 12029. A non-XML body, a missing
    // nfeResultMsg, a missing protocol, or a protocol for another key are not communication
    // errors.
    struct Caso {
        const char* falha;
        bool comunicacao;
        const char* marca;
    } casos[] = {
        {"atraso 2500", true, "12002 - "},
        {"http 503", true, "HTTP: 503"},
        {"http 500", true, "HTTP: 500"},
        {"queda", true, "12029 - "},
        {"nao-xml", false, "não é um XML"},
        {"sem-resultado", false, "nfeResultMsg"},
        {"sem-protocolo", false, "sem devolver o protocolo"},
        {"outra-chave", false, "outra nota"},
    };
    const ClienteSefaz cliente = Cliente(1000);
    int numero = 30;
    // Numbers start at 31 and rise each case, so no case trips duplicate detection.
    for (const Caso& c : casos) {
        sefaz->Falhas({QStringLiteral("NFeAutorizacao4 ") + QLatin1String(c.falha)});
        try {
            cliente.Autoriza(NotaAssinada(certificado, ++numero), 1);
            ADD_FAILURE() << c.falha << ": sem erro";
        } catch (const Sefaz::ErroSefaz& e) {
            EXPECT_EQ(e.Comunicacao(), c.comunicacao) << c.falha << ": " << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.marca))) << c.falha << ": " << e.what();
        }
    }
    // Only the delayed answer and the one without nfeResultMsg were processed at SEFAZ.
    EXPECT_EQ(sefaz->Autorizadas().size(), 2);

    // unknown server authority, refused connection, unknown host
    QTemporaryDir outra;
    // A second SefazLocal has a different CA; trusting only that CA makes the running server
    // unknown, and the message starts with 12175.
    SefazLocal estranha(outra.path());
    try {
        Cliente(2000, estranha.ArquivoCA()).StatusServico();
        ADD_FAILURE() << "servidor de autoridade desconhecida aceito";
    } catch (const Sefaz::ErroSefaz& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("12175 - "))) << e.what();
    }
    // With the service stopped the connection is refused: a communication error starting with
    // 12029.
    sefaz->Para();
    try {
        Cliente().StatusServico();
        ADD_FAILURE() << "conexão recusada sem erro";
    } catch (const Sefaz::ErroSefaz& e) {
        EXPECT_TRUE(e.Comunicacao());
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("12029 - "))) << e.what();
    }
    // Each new Cliente rereads the override file, so pointing the status service at a .invalid
    // host, which never resolves, makes the next call fail with 12007.
    QSettings ini(pasta.filePath(QStringLiteral("enderecos.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("SP_2/NFeStatusServico"), QStringLiteral("https://nao-existe.invalid/ws"));
    ini.sync();
    try {
        Cliente().StatusServico();
        ADD_FAILURE() << "servidor inexistente sem erro";
    } catch (const Sefaz::ErroSefaz& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("12007 - "))) << e.what();
    }
}

TEST_F(ClienteSefazTeste, CancelamentoEInutilizacao) {
    const ClienteSefaz cliente = Cliente();
    const QByteArray nota = NotaAssinada(certificado, 40);
    const Sefaz::RetornoAutorizacao r = cliente.Autoriza(nota, 1);
    ASSERT_TRUE(r.Autorizada());
    const QString chave = ChaveDe(nota);

    // A reason as short as "curta" throws ErroNFe. A longer reason containing '&' gets event 135,
    // and the returned procEventoNFe parses with a signature that verifies. The note then queries
    // as 101 and is listed as cancelled, and a second cancellation gets 573.
    EXPECT_THROW(
        cliente.Cancela(chave, r.Protocolo.nProt, QStringLiteral("curta"), QDateTime::currentDateTime(), 2),
        ErroNFe);
    const Sefaz::RetornoEvento evento =
        cliente.Cancela(chave, r.Protocolo.nProt, QStringLiteral("Cliente desistiu & pediu cancelamento"),
                        QDateTime::currentDateTime(), 2);
    EXPECT_EQ(evento.cStatEvento(), 135) << evento.Protocolo.xMotivo.toStdString();
    const LeituraNFe::Processado proc = LeituraNFe::LeProcEventoNFe(evento.ProcEventoNFe);
    EXPECT_EQ(proc.Protocolo.cStat, QStringLiteral("135"));
    EXPECT_TRUE(AssinaturaNFe::Verifica(proc.Documento).Valida);
    EXPECT_EQ(cliente.ConsultaProtocolo(chave).cStat(), 101);
    EXPECT_EQ(sefaz->Canceladas(), QStringList{chave});
    EXPECT_EQ(cliente
                  .Cancela(chave, QStringLiteral("135000000000001"),
                           QStringLiteral("Segunda tentativa de cancelar"), QDateTime::currentDateTime(), 3)
                  .cStatEvento(),
              573);

    // The range 41 to 42 gives 102, a 43-character Id, and a procInutNFe whose protocol matches.
    // Repeating 42 gives 563; 40, already authorized, gives 241; a short reason throws. Exactly
    // one range is recorded.
    const Sefaz::RetornoInutilizacao inut =
        cliente.Inutiliza(2026, 1, 41, 42, QStringLiteral("NUMERACAO NAO FOI UTILIZADA"));
    EXPECT_EQ(inut.cStat(), 102) << inut.xMotivo().toStdString();
    EXPECT_EQ(inut.Id.size(), 43);
    EXPECT_EQ(LeituraNFe::LeProcInutNFe(inut.ProcInutNFe).Protocolo.nProt, inut.Protocolo);
    EXPECT_EQ(cliente.Inutiliza(2026, 1, 42, 42, QStringLiteral("NUMERACAO NAO FOI UTILIZADA")).cStat(), 563);
    EXPECT_EQ(cliente.Inutiliza(2026, 1, 40, 40, QStringLiteral("NUMERACAO NAO FOI UTILIZADA")).cStat(), 241);
    EXPECT_THROW(cliente.Inutiliza(2026, 1, 43, 43, QStringLiteral("curta demais")), ErroNFe);
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
}

// SEFAZ checks the issuer against the TLS certificate and the signature against the content.
TEST_F(ClienteSefazTeste, CertificadoDeOutroCnpjEAssinaturaAlterada) {
    // A client for another CNPJ, with its own certificate, sends a note signed for the fixture's
    // CNPJ and gets 213.
    const QByteArray outroPkcs12 =
        sefaz->A1(QStringLiteral("OUTRA LOJA"), QStringLiteral("44555666000199"), "x");
    const CertificadoNFe outro = CertificadoNFe::DeDados(outroPkcs12, "x");
    ClienteSefaz::Opcoes o;
    o.UF = QStringLiteral("SP");
    o.CNPJ = QStringLiteral("44555666000199");
    o.ArquivoCA = sefaz->ArquivoCA();
    const ClienteSefaz alheio(
        o,
        Sefaz::LeEnderecos(QStringLiteral(PDV_FONTES "/recursos/fiscal/nfce-webservices.ini"),
                           pasta.filePath(QStringLiteral("enderecos.ini")), QStringLiteral("SP"), 2),
        outro, Rede::CertificadoCliente::DeDados(outroPkcs12, "x"));
    EXPECT_EQ(alheio.Autoriza(NotaAssinada(certificado, 50), 1).cStatNota(), 213);

    QByteArray alterada = NotaAssinada(certificado, 51);
    // Changing the product name after signing keeps the XML well-formed but breaks the digest,
    // giving 297; neither note is recorded.
    alterada.replace("<xProd>PIZZA</xProd>", "<xProd>PIZZB</xProd>");
    EXPECT_EQ(Cliente().Autoriza(alterada, 2).cStatNota(), 297);
    EXPECT_TRUE(sefaz->Autorizadas().isEmpty());
}

// The official list gives an https authorization address for SP in environment 1, and an unknown
// state throws. A local override holding a plain http address throws. CodigoUF ignores case,
// mapping sp to 35.
TEST(EnderecosSefaz, ListaLocalEEnderecosInvalidos) {
    QTemporaryDir pasta;
    const QString oficial = QStringLiteral(PDV_FONTES "/recursos/fiscal/nfce-webservices.ini");
    const Sefaz::Enderecos sp = Sefaz::LeEnderecos(oficial, {}, QStringLiteral("SP"), 1);
    EXPECT_TRUE(sp.Endereco(Sefaz::Servico::Autorizacao).startsWith(QStringLiteral("https://")));
    EXPECT_THROW(Sefaz::LeEnderecos(oficial, {}, QStringLiteral("XX"), 1), ErroNFe);
    const QString local = pasta.filePath(QStringLiteral("local.ini"));
    {
        QSettings ini(local, QSettings::IniFormat);
        ini.setValue(QStringLiteral("SP_2/NFeAutorizacao"), QStringLiteral("http://sem-tls/ws"));
    }
    EXPECT_THROW(Sefaz::LeEnderecos(oficial, local, QStringLiteral("SP"), 2), ErroNFe);
    EXPECT_EQ(Sefaz::CodigoUF(QStringLiteral("sp")), 35);
}

} // namespace
