/*
 * Exercises the NF-e/NFC-e layer from the key and check-digit rules up to reading the authority's
 * replies: decimal formatting and text cleaning, writing a note, signing it with a generated test
 * certificate, adding the QR code supplement, schema validation, certificate use checks and QR
 * parameter building. The anonymous-namespace helpers supply one base note (Nota), one PKCS#12 per
 * CNPJ cached for the whole process, and default parameters whose schema folder is prepared on
 * first use. Each test changes its own copy of these rather than building a note from scratch.
 * Signatures are checked by AssinaturaNFe::Verifica and, when it is installed, also by the
 * external xmlsec1 tool.
 */
#include "CertificadoTeste.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/nfe/NFCeAssinada.h"
#include "platform/nfe/QRCodeNFCe.h"
#include "platform/nfe/XmlNFe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// Its last two digits, 81, are what DigitosCNPJ returns for the first twelve, as the first test
// asserts.
const QString CnpjNumerico = QStringLiteral("11222333000181");
// Same layout with letters in the first twelve positions; its check digits 35 come from
// DigitosCNPJ on "12ABC34501DE".
const QString CnpjAlfanumerico = QStringLiteral("12ABC34501DE35");

QString PastaOficial() {
    // PDV_FONTES must expand to a string literal, because it is joined to the rest of the path at
    // compile time.
    return QStringLiteral(PDV_FONTES "/recursos/fiscal/nfe");
}

// The prepared schemas (official files + overlay), once for the program.
const QString& PastaSchemas() {
    // Function-local statics: the temporary folder lives until the program exits and is removed
    // then, so every test shares one prepared copy.
    static QTemporaryDir pasta;
    // The lambda runs Prepara only on the first call; if Prepara throws, the static is not marked
    // initialized and the next call tries again.
    static const bool pronta = [] {
        EsquemaNFe::Prepara(PastaOficial(), pasta.path());
        return true;
    }();
    (void)pronta;
    static const QString caminho = pasta.path();
    return caminho;
}

// Generates the certificate once per CNPJ and keeps it in the cache, so the many tests that sign
// reuse the same PKCS#12 bytes.
const QByteArray& Pkcs12(const QString& cnpj) {
    static QHash<QString, QByteArray> cache;
    if (!cache.contains(cnpj)) {
        CertificadoTeste c;
        // The certificate test expects Titular() to return only the part before the colon and
        // CNPJ() to return the CNPJ.
        c.titular = QStringLiteral("LOJA DEMO LTDA:") + cnpj;
        c.cnpjAlternativo = cnpj;
        // Encrypted with "1234", the same password Certificado passes; the failure test uses a
        // different one to get ErroNFe.
        cache.insert(cnpj, c.Pkcs12(QStringLiteral("1234")));
    }
    return cache[cnpj];
}

CertificadoNFe Certificado(const QString& cnpj = CnpjNumerico) {
    return CertificadoNFe::DeDados(Pkcs12(cnpj), "1234");
}

// The total is passed in, not computed, so callers keep quantity × unit = total (2 × 5.5 = 11 and
// 1 × 22.9 = 22.9 in Nota).
NFe::Det Item(const QString& nome, double quantidade, double unitario, double total) {
    NFe::Det d;
    d.prod.cProd = QStringLiteral("7891000315507");
    d.prod.cEAN = d.prod.cEANTrib = QStringLiteral("7891000315507");
    d.prod.xProd = nome;
    d.prod.NCM = QStringLiteral("22021000");
    d.prod.CFOP = QStringLiteral("5102");
    d.prod.uCom = d.prod.uTrib = QStringLiteral("UN");
    d.prod.qCom = d.prod.qTrib = quantidade;
    d.prod.vUnCom = d.prod.vUnTrib = unitario;
    d.prod.vProd = total;
    // A CSOSN goes with the issuer's CRT 1 in Nota; the regime-normal case clears icms and sets a
    // CST instead.
    d.imposto.icms.CSOSN = QStringLiteral("102");
    // Each of the two items carries 1.23, which is why the note total vTotTrib is 2.46.
    d.imposto.vTotTrib = 1.23;
    return d;
}

// A small Simples Nacional sale paid in cash, online, homologation.
NFe Nota(const QString& cnpj = CnpjNumerico) {
    NFe n;
    n.ide.cUF = 35;
    // cNF and nNF feed the access key; the key test calls Gera with the same 123 and 6123 and gets
    // the same layout.
    n.ide.cNF = 6123;
    n.ide.natOp = QStringLiteral("VENDA");
    n.ide.serie = 1;
    n.ide.nNF = 123;
    // A fixed UTC-3 offset, not the local zone, keeps the written dhEmi and the key's year and
    // month the same on every machine.
    n.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone(-3 * 3600));
    n.ide.cMunFG = 3550308;
    n.ide.tpAmb = 2;
    n.ide.verProc = QStringLiteral("1.0.0.0");
    n.emitente.CNPJ = cnpj;
    n.emitente.xNome = QStringLiteral("LOJA DEMO LTDA");
    n.emitente.xFant = QStringLiteral("Restaurante Demonstração");
    // Brace initialization fills the address fields by position, so this list must follow the
    // member order of the address type.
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
    // AdicionaItem returns a reference to the new item; the whole Det is assigned first and nItem
    // set after, because Item leaves nItem at its default.
    auto& a = n.AdicionaItem();
    a = Item(QStringLiteral("REFRIGERANTE LATA"), 2, 5.5, 11);
    a.nItem = 1;
    auto& b = n.AdicionaItem();
    b = Item(QStringLiteral("X-BURGER"), 1, 22.9, 22.9);
    b.nItem = 2;
    // 11 + 22.9 = 33.9; with no discounts or other charges the note total equals the products
    // total.
    n.icmsTot.vProd = 33.9;
    n.icmsTot.vNF = 33.9;
    n.icmsTot.vTotTrib = 2.46;
    // 50 paid against a 33.9 note gives the 16.1 of change set next; cases that pay the exact 33.9
    // set vTroco to 0.
    n.pag.append({QStringLiteral("01"), QString(), 50, std::nullopt});
    n.vTroco = 16.1;
    n.infCpl = QStringLiteral("Operador do Caixa: 1 - admin;Numero PV: 10;;");
    return n;
}

// Only QR version 2 needs the CSC: the version 3 online case clears it and still succeeds, while
// the QR test shows version 2 throwing without it.
NFCeAssinada::Parametros Parametros(int versao = 2) {
    NFCeAssinada::Parametros p;
    p.VersaoQR = versao;
    p.IdCSC = QStringLiteral("000001");
    p.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    p.ConsultaQR = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    p.UrlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    // The first call here prepares the shared schema folder.
    p.PastaSchemas = PastaSchemas();
    return p;
}

} // namespace

TEST(ChaveNFe, DigitosDoCNPJEDaChave) {
    // The published examples: a numeric CNPJ, the alphanumeric CNPJ of the joint note,
    // and the key of the national manual.
    EXPECT_EQ(ChaveNFe::DigitosCNPJ(QStringLiteral("112223330001")), QStringLiteral("81"));
    EXPECT_EQ(ChaveNFe::DigitosCNPJ(QStringLiteral("12ABC34501DE")), QStringLiteral("35"));
    EXPECT_TRUE(ChaveNFe::CNPJValido(CnpjAlfanumerico));
    // The four cover a wrong last check digit, lower-case letters, thirteen characters and a
    // string of one repeated digit.
    for (const char* invalido : {"12ABC34501DE36", "12abc34501DE35", "1222333000181", "00000000000000"})
        EXPECT_FALSE(ChaveNFe::CNPJValido(QString::fromLatin1(invalido))) << invalido;
    // The 43 digits without their check digit; the expected 5 is the digit that completes the
    // manual's example key.
    EXPECT_EQ(ChaveNFe::DigitoModulo11(QStringLiteral("5206043300991100250655012000000780026730161")), 5);
    EXPECT_TRUE(ChaveNFe::CPFValido(QStringLiteral("52998224725")));
    // A valid-looking CPF made of one repeated digit must still be refused.
    EXPECT_FALSE(ChaveNFe::CPFValido(QStringLiteral("11111111111")));

    // The first 43 characters: cUF 35, year-month 2612, the 14-character CNPJ, model 65, series
    // 001, number 000000123, tpEmis 9 and cNF 00006123. The 44th character is the check digit,
    // checked by Valida.
    const QString chave = ChaveNFe::Gera(35, QDate(2026, 12, 15), CnpjAlfanumerico, 65, 1, 123, 9, 6123);
    EXPECT_EQ(chave.left(43), QStringLiteral("3526121"
                                             "2ABC34501DE35"
                                             "65001000000123900006123"));
    EXPECT_TRUE(ChaveNFe::Valida(chave));
    QString trocada = chave;
    // Index 10 falls inside the CNPJ (on the C), so the stored check digit no longer matches.
    trocada[10] = u'Z';
    EXPECT_FALSE(ChaveNFe::Valida(trocada));
    // An issuer CNPJ with a wrong check digit makes Gera throw instead of building a key.
    EXPECT_THROW(ChaveNFe::Gera(35, QDate(2026, 12, 15), QStringLiteral("12ABC34501DE36"), 65, 1, 1, 1, 1),
                 ErroNFe);
}

TEST(XmlNFe, DecimaisELimpezaDeTexto) {
    // The arguments after the value are read as the fewest and most decimals: 10 with (2, 2) pads
    // to "10.00", while 2 with (0, 4) stays "2".
    EXPECT_EQ(XmlNFe::Decimal(QStringLiteral("vProd"), 10, 2, 2), QStringLiteral("10.00"));
    EXPECT_EQ(XmlNFe::Decimal(QStringLiteral("qCom"), 1.5, 0, 4), QStringLiteral("1.5"));
    EXPECT_EQ(XmlNFe::Decimal(QStringLiteral("qCom"), 2, 0, 4), QStringLiteral("2"));
    EXPECT_EQ(XmlNFe::Decimal(QStringLiteral("pICMS"), 18, 2, 4), QStringLiteral("18.00"));
    // Ten allowed decimals still give "0.29", with no binary rounding tail such as 0.28999….
    EXPECT_EQ(XmlNFe::Decimal(QStringLiteral("vUnCom"), 0.29, 0, 10), QStringLiteral("0.29"));
    try {
        // 0.12345 needs five decimals but four are allowed, so it throws rather than rounds, and
        // the message carries the given field label.
        XmlNFe::Decimal(QStringLiteral("Item 1: qCom"), 0.12345, 0, 4);
        FAIL();
    } catch (const ErroNFe& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Item 1: qCom"))) << e.what();
    }
    EXPECT_THROW(XmlNFe::Decimal(QStringLiteral("vProd"), -1, 2, 2), ErroNFe);
    // The tab and the control byte each turn into a single space, the curly quotes and the emoji
    // are dropped, and the ends are trimmed.
    EXPECT_EQ(XmlNFe::Limpa(QStringLiteral("  Pão\tde\x01queijo “grande” ☕ ")),
              QStringLiteral("Pão de queijo grande"));
    // The optional second argument cuts the cleaned text to that many characters.
    EXPECT_EQ(XmlNFe::Limpa(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

// Every variant is written, signed, supplemented and checked against the schemas (with
// the overlay); its signature verifies with the layer's own check.
TEST(NFCeAssinada, VariantesValidamEAssinaturaConfere) {
    // cnpj has a default member initializer, so only the case that changes the issuer sets it.
    struct Caso {
        const char* nome;
        std::function<void(NFe&, NFCeAssinada::Parametros&)> ajusta;
        QString cnpj = CnpjNumerico;
    };
    const QList<Caso> casos{
        {"simples nacional, dinheiro com troco", [](NFe&, NFCeAssinada::Parametros&) {}},
        {"regime normal com CST 00 e 60, cartão",
         [](NFe& n, NFCeAssinada::Parametros&) {
             // For regime normal the CSOSN is cleared by resetting icms and a CST is set; item 1's
             // 11 × 18% = 1.98 is repeated in icmsTot so the totals agree.
             n.emitente.CRT = 3;
             n.det[0].imposto.icms = {};
             n.det[0].imposto.icms.CST = QStringLiteral("00");
             n.det[0].imposto.icms.vBC = 11;
             n.det[0].imposto.icms.pICMS = 18;
             n.det[0].imposto.icms.vICMS = 1.98;
             n.det[1].imposto.icms = {};
             n.det[1].imposto.icms.CST = QStringLiteral("60");
             n.det[1].imposto.pis = {QStringLiteral("01"), 22.9, 1.65, 0.37};
             n.det[1].imposto.cofins = {QStringLiteral("01"), 22.9, 7.6, 1.74};
             n.icmsTot.vBC = 11;
             n.icmsTot.vICMS = 1.98;
             // A single card payment of exactly 33.9, so the change drops to 0.
             n.pag = {{QStringLiteral("03"), QString(), 33.9,
                       NFe::Card{1, QStringLiteral("01027058000191"), QStringLiteral("01"),
                                 QStringLiteral("123456")}}};
             n.vTroco = 0;
         }},
        {"combustível",
         [](NFe& n, NFCeAssinada::Parametros&) {
             // The first item gets fuel details plus a matching CFOP, CSOSN and retained-ST
             // amounts; the case passes only if the note written this way still validates.
             n.det[0].prod.comb =
                 NFe::Comb{QStringLiteral("210203001"), QStringLiteral("GLP"), 100.0, 0.0, 0.0, 5.5,
                           QStringLiteral("SP")};
             n.det[0].prod.CFOP = QStringLiteral("5656");
             n.det[0].imposto.icms.CSOSN = QStringLiteral("500");
             n.det[0].imposto.icms.vBCSTRet = 11.0;
             n.det[0].imposto.icms.vICMSSTRet = 1.98;
         }},
        {"destinatário CPF, PIX",
         [](NFe& n, NFCeAssinada::Parametros&) {
             // The CPF that CPFValido accepts in the key test.
             n.dest.CNPJCPF = QStringLiteral("52998224725");
             n.dest.xNome = QStringLiteral("CONSUMIDOR");
             n.pag = {{QStringLiteral("17"), QString(), 33.9, NFe::Card{2, QString(), QString(), QString()}}};
             n.vTroco = 0;
         }},
        {"destinatário CNPJ alfanumérico, outros",
         [](NFe& n, NFCeAssinada::Parametros&) {
             n.dest.CNPJCPF = CnpjAlfanumerico;
             // This payment code carries a text description in the second field; the others leave
             // it empty.
             n.pag = {{QStringLiteral("99"), QStringLiteral("VALE DA CASA"), 33.9, std::nullopt}};
             n.vTroco = 0;
         }},
        {"emitente com CNPJ alfanumérico, IBS/CBS",
         [](NFe& n, NFCeAssinada::Parametros&) {
             // Each item gets IBS/CBS with its own vProd as the base, and the note total takes
             // 33.9, the sum of both bases.
             for (NFe::Det& d : n.det)
                 d.imposto.ibscbs = NFe::IBSCBS{QStringLiteral("000"),
                                                QStringLiteral("000001"),
                                                d.prod.vProd,
                                                0.1,
                                                0.01,
                                                0,
                                                0,
                                                0.9,
                                                0.09};
             n.ibscbsTot = NFe::IBSCBSTot{33.9, 0.03, 0, 0.3};
         },
         CnpjAlfanumerico},
        {"offline, QR versão 2",
         [](NFe& n, NFCeAssinada::Parametros&) {
             // An offline note (tpEmis 9) also carries the contingency time and justification.
             n.ide.tpEmis = 9;
             n.ide.dhCont = QDateTime(QDate(2026, 12, 15), QTime(0, 0), QTimeZone(-3 * 3600));
             n.ide.xJust = QStringLiteral("NOTA FISCAL EMITIDA EM CONTINGENCIA");
         }},
        {"QR versão 3 online",
         [](NFe&, NFCeAssinada::Parametros& p) {
             p.VersaoQR = 3;
             p.CSC.clear();
         }},
        {"QR versão 3 offline, destinatário CNPJ",
         [](NFe& n, NFCeAssinada::Parametros& p) {
             // Version 3 offline with a recipient document is the form that is signed with the
             // certificate, and Gera is given one.
             p.VersaoQR = 3;
             n.dest.CNPJCPF = CnpjNumerico;
             n.ide.tpEmis = 9;
             n.ide.dhCont = n.ide.dhEmi;
             n.ide.xJust = QStringLiteral("NOTA FISCAL EMITIDA EM CONTINGENCIA");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh note and fresh parameters for each case, since every adjustment changes them in
        // place.
        NFe n = Nota(c.cnpj);
        NFCeAssinada::Parametros p = Parametros();
        c.ajusta(n, p);
        QByteArray xml;
        // Gera also fills n.infNFeSupl, which is read below, so n must be the same object that is
        // then passed to Verifica and Chave.
        ASSERT_NO_THROW(xml = NFCeAssinada::Gera(n, Certificado(c.cnpj), p)) << c.nome;
        // Verifica is given the note's Id, so it also checks that the signature refers to that
        // element.
        const AssinaturaNFe::Verificacao v = AssinaturaNFe::Verifica(xml, n.Id());
        EXPECT_TRUE(v.Valida) << v.Motivo.toStdString();
        EXPECT_TRUE(n.infNFeSupl.qrCode.contains(n.Chave()));
        // Exactly one embedded certificate: neither missing nor added twice.
        EXPECT_EQ(xml.count("<X509Certificate>"), 1);
    }
}

TEST(NFCeAssinada, AssinaturaAdulteradaOuDeOutroElementoNaoConfere) {
    NFe n = Nota();
    const QByteArray xml = NFCeAssinada::Gera(n, Certificado(), Parametros());
    QByteArray adulterado = xml;
    // Changes a signed value; the ASSERT_NE below makes sure the substring was really there,
    // because otherwise the check that follows would prove nothing.
    adulterado.replace("<vNF>33.90</vNF>", "<vNF>3.90</vNF>");
    ASSERT_NE(adulterado, xml);
    EXPECT_FALSE(AssinaturaNFe::Verifica(adulterado).Valida);
    // A valid signature checked against an Id that is not in the document must be refused.
    EXPECT_FALSE(AssinaturaNFe::Verifica(xml, QStringLiteral("NFe") + QString(44, u'1')).Valida);
    // The unsigned output of Escreve has nothing to verify.
    EXPECT_FALSE(AssinaturaNFe::Verifica(XmlNFe::Escreve(n)).Valida);
}

// The command-line tool of the same library, as a second opinion on the signature.
TEST(NFCeAssinada, AssinaturaConfereComXmlsec1) {
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
    if (programa.isEmpty())
        GTEST_SKIP() << "xmlsec1 não instalado";
    QTemporaryDir pasta;
    for (const QString& cnpj : {CnpjNumerico, CnpjAlfanumerico}) {
        NFe n = Nota(cnpj);
        QFile f(pasta.filePath(cnpj + QStringLiteral(".xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(NFCeAssinada::Gera(n, Certificado(cnpj), Parametros()));
        f.close();
        QProcess p;
        // --insecure skips the trust-chain check of the generated certificate, and --id-attr:Id
        // infNFe makes the Id attribute on infNFe an XML ID so that the signature's Reference URI
        // resolves.
        p.start(programa, {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                           QStringLiteral("--id-attr:Id"), QStringLiteral("infNFe"), f.fileName()});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

TEST(EsquemaNFe, SobreposicaoSoAlargaOsPadroesDoCNPJ) {
    // The official files refuse the alphanumeric issuer; the prepared folder accepts it
    // and still refuses a malformed CNPJ.
    NFe n = Nota(CnpjAlfanumerico);
    const QByteArray xml = NFCeAssinada::Gera(n, Certificado(CnpjAlfanumerico), Parametros());
    // The same signed bytes are checked against both folders, so any difference comes from the
    // schemas alone.
    const QStringList oficiais = EsquemaNFe::Valida(xml, PastaOficial() + QStringLiteral("/nfe_v4.00.xsd"));
    EXPECT_FALSE(oficiais.isEmpty());
    EXPECT_TRUE(EsquemaNFe::Valida(xml, PastaSchemas() + QStringLiteral("/nfe_v4.00.xsd")).isEmpty());
    QByteArray errado = xml;
    // Lower-case letters in the CNPJ must still fail: the widened pattern accepts upper-case
    // letters and digits only.
    errado.replace("<CNPJ>12ABC34501DE35</CNPJ>", "<CNPJ>12abc34501DE35</CNPJ>");
    EXPECT_FALSE(EsquemaNFe::Valida(errado, PastaSchemas() + QStringLiteral("/nfe_v4.00.xsd")).isEmpty());

    // An overlay applied to an empty schema body throws ErroNFe.
    EXPECT_THROW(EsquemaNFe::AplicaSobreposicao(QStringLiteral("tiposBasico_v4.00.xsd"), "<xs:schema/>"),
                 ErroNFe);
}

TEST(EsquemaNFe, PacoteBaixadoValeEnquantoCompila) {
    // A downloaded package (its xsd.zip beside the files) is used as published: here the
    // official files, which refuse the alphanumeric CNPJ the carried ones accept.
    NFe notaAlfanumerica = Nota(CnpjAlfanumerico);
    NFe notaNumerica = Nota();
    const QByteArray alfanumerica =
        NFCeAssinada::Gera(notaAlfanumerica, Certificado(CnpjAlfanumerico), Parametros());
    const QByteArray numerica = NFCeAssinada::Gera(notaNumerica, Certificado(), Parametros());
    QTemporaryDir raiz;
    // The trailing slash matters, because file names are appended to these paths directly.
    const QString baixada = raiz.filePath("XSD010/");
    const QString reserva = raiz.filePath("XSDPrograma/");
    QDir().mkpath(baixada);
    for (const QString& nome : QDir(PastaOficial()).entryList({"*.xsd"}, QDir::Files))
        QFile::copy(QDir(PastaOficial()).filePath(nome), baixada + nome);
    // An empty xsd.zip beside the files is enough to mark the folder as a downloaded package.
    QFile(baixada + "xsd.zip").open(QIODevice::WriteOnly);

    QString aviso;
    // A package that compiles is returned as it is, with no warning, and the reserve folder is
    // never created.
    ASSERT_EQ(EsquemaNFe::Escolhe(baixada, PastaOficial(), reserva, &aviso), baixada);
    EXPECT_TRUE(aviso.isEmpty());
    EXPECT_TRUE(EsquemaNFe::Valida(numerica, baixada + "nfe_v4.00.xsd").isEmpty());
    EXPECT_FALSE(EsquemaNFe::Valida(alfanumerica, baixada + "nfe_v4.00.xsd").isEmpty());
    EXPECT_FALSE(QDir(reserva).exists());

    // broken: the carried schemas go to the reserve folder, the package stays as it was
    const QString quebrada = raiz.filePath("XSD011/");
    QDir().mkpath(quebrada);
    QFile(quebrada + "xsd.zip").open(QIODevice::WriteOnly);
    {
        QFile f(quebrada + "nfe_v4.00.xsd");
        f.open(QIODevice::WriteOnly);
        // A truncated schema that cannot compile.
        f.write("<xs:schema");
    }
    // The broken package falls back to the reserve folder, filled with the carried schemas plus
    // overlay, which is why it accepts the alphanumeric issuer.
    ASSERT_EQ(EsquemaNFe::Escolhe(quebrada, PastaOficial(), reserva, &aviso), reserva);
    EXPECT_FALSE(aviso.isEmpty());
    EXPECT_TRUE(EsquemaNFe::Valida(alfanumerica, reserva + "nfe_v4.00.xsd").isEmpty());
    // Just the two files written above are left, so nothing was written into the broken package.
    EXPECT_EQ(QDir(quebrada).entryList(QDir::Files).size(), 2);

    // never downloaded (empty or carried before): prepared in place
    const QString vazia = raiz.filePath("XSD402/");
    // With no xsd.zip the folder is prepared in place; the warning pointer is optional here.
    ASSERT_EQ(EsquemaNFe::Escolhe(vazia, PastaOficial(), reserva), vazia);
    EXPECT_TRUE(EsquemaNFe::Valida(alfanumerica, vazia + "nfe_v4.00.xsd").isEmpty());
}

TEST(NFCeAssinada, EntradasRuinsDaoMensagemComOCampo) {
    struct Caso {
        const char* campo;
        std::function<void(NFe&)> ajusta;
    };
    const QList<Caso> casos{
        {"NCM", [](NFe& n) { n.det[1].prod.NCM.clear(); }},
        {"CFOP", [](NFe& n) { n.det[0].prod.CFOP = QStringLiteral(" "); }},
        {"qCom", [](NFe& n) { n.det[0].prod.qCom = 1.23456; }},
        {"vProd", [](NFe& n) { n.det[0].prod.vProd = 11.005; }},
        {"forma de pagamento", [](NFe& n) { n.pag.clear(); }},
        {"emitente", [](NFe& n) { n.emitente.CNPJ = QStringLiteral("12ABC34501DE36"); }},
        {"xProd", [](NFe& n) { n.det[0].prod.xProd = QStringLiteral("\x01\x02 "); }},
    };
    for (const Caso& c : casos) {
        NFe n = Nota();
        c.ajusta(n);
        try {
            // Escreve alone must catch all of these, before any signing.
            XmlNFe::Escreve(n);
            ADD_FAILURE() << c.campo;
        } catch (const ErroNFe& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.campo))) << c.campo << ": " << e.what();
        } catch (const std::exception& e) {
            // A CNPJ of the wrong form fails in the key, before the writer.
            ADD_FAILURE() << c.campo << ": " << e.what();
        }
    }

    // Markup and quotes in free texts are escaped and the note stays valid.
    NFe n = Nota();
    // Straight quotes survive cleaning, unlike the curly ones; only <, > and & must come out as
    // entities.
    n.det[0].prod.xProd = QStringLiteral("Suco <laranja> & \"limão\" 'grande'");
    // Text that is already escaped and a line break in infCpl must not break schema validation
    // inside Gera.
    n.infCpl = QStringLiteral("Obs: <b>&amp;</b>\n\"entrega\"");
    const QByteArray xml = NFCeAssinada::Gera(n, Certificado(), Parametros());
    EXPECT_TRUE(xml.contains("Suco &lt;laranja&gt; &amp; \"limão\" 'grande'"));
}

TEST(CertificadoNFe, FalhasDoCertificado) {
    // Correct bytes but the wrong password.
    EXPECT_THROW(CertificadoNFe::DeDados(Pkcs12(CnpjNumerico), "errada"), ErroNFe);
    EXPECT_THROW(CertificadoNFe::DeDados("isto não é um pfx", "1234"), ErroNFe);
    // Abre on a missing file throws ErroNFe, the same error as a bad file.
    EXPECT_THROW(CertificadoNFe::Abre(QStringLiteral("/nao/existe.pfx"), "1234"), ErroNFe);

    const CertificadoNFe c = Certificado();
    EXPECT_EQ(c.CNPJ(), CnpjNumerico);
    EXPECT_EQ(c.Titular(), QStringLiteral("LOJA DEMO LTDA"));
    // ConfereUso takes the CNPJ to sign for and the moment of use.
    EXPECT_NO_THROW(c.ConfereUso(CnpjNumerico, QDateTime::currentDateTimeUtc()));
    // A branch of the same company (same first 8 characters) may sign.
    EXPECT_NO_THROW(c.ConfereUso(QStringLiteral("11222333000262"), QDateTime::currentDateTimeUtc()));
    // The alphanumeric CNPJ differs in its first 8 characters, so it is not the same company.
    EXPECT_THROW(c.ConfereUso(CnpjAlfanumerico, QDateTime::currentDateTimeUtc()), ErroNFe);
    // For this to throw, the test certificate must no longer be valid two years from now.
    EXPECT_THROW(c.ConfereUso(CnpjNumerico, QDateTime::currentDateTimeUtc().addYears(2)), ErroNFe);
}

TEST(QRCodeNFCe, VersoesEEnderecos) {
    QRCodeNFCe::Dados d;
    // A 44-digit key built from the same data as Nota's note.
    d.Chave = QStringLiteral("35261211222333000181650010000001231000061235");
    d.tpAmb = 2;
    d.IdCSC = QStringLiteral("000001");
    d.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // SHA-1 of "<key>|2|2|1" + CSC, computed apart.
    EXPECT_EQ(QRCodeNFCe::Parametro(d), d.Chave + QStringLiteral("|2|2|1|") +
                                            QStringLiteral("6DD6560482D6CECACB3509A66D64CA6B70C555ED"));

    d.tpEmis = 9;
    d.dhEmi = QDateTime(QDate(2026, 12, 5), QTime(10, 0));
    d.vNF = 33.9;
    d.DigestValue = QStringLiteral("AB=");
    // Offline version 2 adds the day of dhEmi (05), vNF with two decimals and the DigestValue as
    // lower-case hex of its characters ("AB=" gives 41 42 3d) before the IdCSC.
    EXPECT_TRUE(QRCodeNFCe::Parametro(d).startsWith(d.Chave + QStringLiteral("|2|2|05|33.90|41423d|1|")));

    d.CSC.clear();
    // Version 2 cannot hash without a CSC.
    EXPECT_THROW(QRCodeNFCe::Parametro(d), ErroNFe);

    d.Versao = 3;
    d.tpEmis = 1;
    // Version 3 online is just the key, the version and tpAmb, and needs no CSC.
    EXPECT_EQ(QRCodeNFCe::Parametro(d), d.Chave + QStringLiteral("|3|2"));
    d.tpEmis = 9;
    d.DocumentoDest = QStringLiteral("52998224725");
    EXPECT_THROW(QRCodeNFCe::Parametro(d), ErroNFe); // no certificate to sign with
    const CertificadoNFe c = Certificado();
    const QString texto = QRCodeNFCe::Parametro(d, &c);
    const QString assinado = d.Chave + QStringLiteral("|3|2|05|33.90|2|52998224725");
    ASSERT_TRUE(texto.startsWith(assinado + u'|'));
    // The signature verifies with the certificate's public key.
    const QByteArray assinatura = QByteArray::fromBase64(texto.mid(assinado.size() + 1).toLatin1());
    const QByteArray der = c.CertificadoDer();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves p forward; der must stay alive while x509 is used.
    X509* x509 = d2i_X509(nullptr, &p, long(der.size()));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The check uses SHA-1 with the certificate's public key, over the UTF-8 bytes of the prefix
    // without the trailing '|'.
    ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(x509)), 1);
    const QByteArray dados = assinado.toUtf8();
    EXPECT_EQ(EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                               size_t(assinatura.size()),
                               reinterpret_cast<const unsigned char*>(dados.constData()),
                               size_t(dados.size())),
              1);
    EVP_MD_CTX_free(ctx);
    X509_free(x509);

    const QString ini = QStringLiteral(PDV_FONTES "/recursos/fiscal/nfce-webservices.ini");
    // The third argument is tpAmb; 2 selects the homologation addresses, and UrlChave comes back
    // with no scheme, as written in the file.
    const QRCodeNFCe::Enderecos e = QRCodeNFCe::LeEnderecos(ini, QStringLiteral("AC"), 2);
    EXPECT_EQ(e.ConsultaQR, QStringLiteral("http://www.hml.sefaznet.ac.gov.br/nfce/qrcode"));
    EXPECT_EQ(e.UrlChave, QStringLiteral("www.sefaznet.ac.gov.br/nfce/consulta"));
    // An unknown state throws instead of returning empty addresses.
    EXPECT_THROW(QRCodeNFCe::LeEnderecos(ini, QStringLiteral("XX"), 1), ErroNFe);
}

TEST(LeituraNFe, RespostasEProcessados) {
    const QByteArray envelope =
        "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
        "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"
        "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<verAplic>SVRS</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
        "<dhRecbto>2026-12-15T09:30:06-03:00</dhRecbto><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
        "<verAplic>SVRS</verAplic><chNFe>35261211222333000181650010000001231000061235</chNFe>"
        "<dhRecbto>2026-12-15T09:30:06-03:00</dhRecbto><nProt>135260000012345</nProt>"
        "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
        "</protNFe></retEnviNFe></nfeResultMsg></soap12:Body></soap12:Envelope>";
    // The SOAP envelope and the nfeResultMsg wrapper are removed; Documento names the reply
    // element that was found.
    const LeituraNFe::Resposta r = LeituraNFe::LeResposta(envelope);
    EXPECT_EQ(r.Documento, "retEnviNFe");
    EXPECT_EQ(r.cStat, "104");
    ASSERT_EQ(r.Protocolos.size(), 1);
    EXPECT_EQ(r.Protocolos[0].cStat, "100");
    EXPECT_EQ(r.Protocolos[0].nProt, "135260000012345");

    const QByteArray inutilizacao =
        "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"ID1\">"
        "<tpAmb>2</tpAmb><verAplic>SVRS</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero "
        "homologado</xMotivo><cUF>35</cUF><ano>26</ano><serie>1</serie><nNFIni>5</nNFIni><nNFFin>5</nNFFin>"
        "<nProt>135260000099999</nProt></infInut></retInutNFe>";
    // The same reader handles an inutilização reply, putting its number range in a single protocol
    // entry.
    const LeituraNFe::Resposta i = LeituraNFe::LeResposta(inutilizacao);
    EXPECT_EQ(i.cStat, "102");
    ASSERT_EQ(i.Protocolos.size(), 1);
    EXPECT_EQ(i.Protocolos[0].nNFIni, "5");
    // A root element it does not know and text that is not XML both throw.
    EXPECT_THROW(LeituraNFe::LeResposta("<outro/>"), ErroNFe);
    EXPECT_THROW(LeituraNFe::LeResposta("não é xml"), ErroNFe);

    // The signed note inside nfeProc comes back byte for byte and still verifies.
    NFe n = Nota();
    const QByteArray nota = NFCeAssinada::Gera(n, Certificado(), Parametros());
    // nfeProc is built by hand: the signed note bytes followed by a protNFe whose chNFe and digVal
    // come from that same note.
    const QByteArray proc =
        "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + nota +
        "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS</verAplic><chNFe>" +
        n.Chave().toLatin1() +
        "</chNFe><dhRecbto>2026-12-15T09:30:06-03:00</dhRecbto><nProt>135260000012345</nProt>"
        "<digVal>" +
        AssinaturaNFe::DigestValue(nota).toLatin1() +
        "</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe>"
        "</nfeProc>";
    // The procNFe schema is checked first, so the reader is tested on a document the schemas
    // accept.
    const QStringList erros = EsquemaNFe::Valida(proc, PastaSchemas() + QStringLiteral("/procNFe_v4.00.xsd"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    const LeituraNFe::Processado p = LeituraNFe::LeNfeProc(proc);
    EXPECT_EQ(p.Protocolo.chNFe, n.Chave());
    EXPECT_TRUE(AssinaturaNFe::Verifica(p.Documento, n.Id()).Valida);
    // The event-process reader refuses a note process.
    EXPECT_THROW(LeituraNFe::LeProcEventoNFe(proc), ErroNFe);
}
