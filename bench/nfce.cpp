// Time of one NFC-e of 20 items, in three figures: the XML written from the filled model,
// the signature (xmlsec, RSA-SHA1, with the QR code and urlChave added), and the check
// against the official schemas (the compiled schema is kept between notes, as the
// program keeps it).
#include "CertificadoTeste.h"
#include "Comum.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/NFCeAssinada.h"
#include "platform/nfe/XmlNFe.h"

#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Fills a 20-item model note with fixed values, including a fixed issue time instead of the clock.
// Item i has quantity 1 + i % 3 and unit price 10.5 + i, so i = 2 gives 3 × 12.5 = 37.5.
NFe Nota20Itens() {
    NFe n;
    n.ide.cUF = 35;
    n.ide.cNF = 6123;
    n.ide.natOp = QStringLiteral("VENDA");
    n.ide.serie = 1;
    n.ide.nNF = 123;
    n.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone(-3 * 3600));
    n.ide.cMunFG = 3550308;
    n.ide.verProc = QStringLiteral("1.0.0.0");
    n.emitente.CNPJ = QStringLiteral("08723218000186");
    n.emitente.xNome = QStringLiteral("CANTINA BELLA MASSA LTDA");
    n.emitente.enderEmit = {QStringLiteral("RUA AUGUSTA"),
                            QStringLiteral("1500"),
                            QString(),
                            QStringLiteral("CONSOLACAO"),
                            3550308,
                            QStringLiteral("SAO PAULO"),
                            QStringLiteral("SP"),
                            QStringLiteral("01304001"),
                            1058,
                            QStringLiteral("BRASIL"),
                            QString()};
    n.emitente.IE = QStringLiteral("149626224113");
    double total = 0;
    for (int i = 1; i <= 20; ++i) {
        NFe::Det& d = n.AdicionaItem();
        d.prod.cProd = QString::number(100 + i);
        d.prod.xProd = QStringLiteral("PIZZA DE TESTE %1").arg(i);
        d.prod.NCM = QStringLiteral("19059090");
        d.prod.CFOP = QStringLiteral("5102");
        d.prod.uCom = d.prod.uTrib = QStringLiteral("UN");
        d.prod.qCom = d.prod.qTrib = 1 + i % 3;
        d.prod.vUnCom = d.prod.vUnTrib = 10.5 + i;
        d.prod.vProd = d.prod.qCom * d.prod.vUnCom;
        d.imposto.icms.CSOSN = QStringLiteral("102");
        d.imposto.ibscbs =
            NFe::IBSCBS{QStringLiteral("000"), QStringLiteral("000001"), d.prod.vProd, 0.1, 0, 0, 0, 0.9, 0};
        total += d.prod.vProd;
    }
    // The products total and the note total are both the sum of the items, and the single payment
    // carries that same sum.
    n.icmsTot.vProd = n.icmsTot.vNF = total;
    n.pag.append({QStringLiteral("01"), QString(), total, std::nullopt});
    return n;
}

// The signing setup. A test certificate is made as PKCS#12 and loaded back with the password it
// was made with. The schemas are prepared in a temporary folder that the parameters point to, and
// the parameters also hold the QR code and link data.
struct Ambiente {
    QTemporaryDir pasta;
    CertificadoNFe certificado;
    NFCeAssinada::Parametros parametros;
    Ambiente() {
        CertificadoTeste c;
        c.titular = QStringLiteral("CANTINA BELLA MASSA LTDA:08723218000186");
        c.cnpjAlternativo = QStringLiteral("08723218000186");
        certificado = CertificadoNFe::DeDados(c.Pkcs12(QStringLiteral("1234")), "1234");
        EsquemaNFe::Prepara(QStringLiteral(":/recursos/fiscal/nfe"), pasta.path());
        parametros.IdCSC = QStringLiteral("1");
        parametros.CSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        parametros.ConsultaQR = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
        parametros.UrlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
        parametros.PastaSchemas = pasta.path();
    }
};

// Built on first use and kept for the life of the program. This way, certificate creation and
// schema preparation happen once, outside the timed loops, and are shared by the signing and
// checking benchmarks.
Ambiente& Dados() {
    static Ambiente a;
    return a;
}

// Times only the writing of the XML from the model. DoNotOptimize keeps the result from being
// discarded.
void BM_NFCeMonta(benchmark::State& estado) {
    NFe n = Nota20Itens();
    for (auto _ : estado)
        benchmark::DoNotOptimize(XmlNFe::Escreve(n));
}
BENCHMARK(BM_NFCeMonta)->Unit(benchmark::kMicrosecond);

// The XML is written once, before the loop, so only the signature is timed.
void BM_NFCeAssina(benchmark::State& estado) {
    NFe n = Nota20Itens();
    const QByteArray xml = XmlNFe::Escreve(n);
    for (auto _ : estado)
        benchmark::DoNotOptimize(NFCeAssinada::Assina(xml, n, Dados().certificado, Dados().parametros));
}
BENCHMARK(BM_NFCeAssina)->Unit(benchmark::kMicrosecond);

// Times the schema check of one signed note. The note is built and signed once, outside the loop.
void BM_NFCeValida(benchmark::State& estado) {
    NFe n = Nota20Itens();
    const QByteArray xml =
        NFCeAssinada::Assina(XmlNFe::Escreve(n), n, Dados().certificado, Dados().parametros);
    NFCeAssinada::Valida(xml, Dados().parametros.PastaSchemas); // compiles the schema once
    for (auto _ : estado)
        NFCeAssinada::Valida(xml, Dados().parametros.PastaSchemas);
}
BENCHMARK(BM_NFCeValida)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
