// The data-entry XML: element order, formats, escaping, and the schemas.

#include "AmbienteSAT.h"

#include "platform/sat/CFe.h"
#include "platform/sat/CFeCanc.h"
#include "platform/sat/ErroSAT.h"
#include "platform/sat/EsquemaCFe.h"

namespace {

// Folder of XSD files given at build time; ArquivoVenda and ArquivoCancelamento join a file name
// to it, e.g. "/x" with 0.07 gives "/x/emissao_cfe_0007.xsd".
const QString Esquemas = QStringLiteral(SATEMULADOR_ESQUEMAS);

// Fields every sale and cancellation in these tests starts from: the layout version, the software
// house's CNPJ and signAC, cash register 1 and the issuer with cRegTrib 3. Callers add items and
// payments, and may override cRegTrib. The default version 0.08 also selects the schema the sale
// is checked against.
CFe Cabecalho(double versao = 0.08) {
    CFe cfe;
    cfe.infCFe.versaoDadosEnt = versao;
    cfe.ide.CNPJ = CNPJSoftware;
    cfe.ide.signAC = SignAC;
    // Written zero-padded as <numeroCaixa>001</numeroCaixa>, as the full expected string of the
    // first test shows.
    cfe.ide.numeroCaixa = 1;
    cfe.emitente.CNPJ = CNPJEmitente;
    cfe.emitente.IE = IEEmitente;
    cfe.emitente.cRegTrib = 3;
    return cfe;
}

// Simples Nacional: ICMSSN900, quantity-based PIS/COFINS with ST groups, fuel price
// with three decimals, fiscal notes on the item, delivery address.
CFe VendaSimplesNacional() {
    CFe cfe = Cabecalho();
    // Replaces the header's cRegTrib 3; the ICMS group below is then written as an ICMSSN group.
    cfe.emitente.cRegTrib = 1;
    CFe::Det& d = cfe.AdicionaItem();
    d.prod.cProd = QStringLiteral("GAS01");
    d.prod.xProd = QStringLiteral("GASOLINA COMUM");
    d.prod.NCM = QStringLiteral("27101259");
    d.prod.CFOP = QStringLiteral("5656");
    d.prod.uCom = QStringLiteral("L");
    d.prod.qCom = 10.5;
    // Three decimals on a fuel item; the test checks for <vUnCom>5.879</vUnCom>, where a plain
    // item such as the first test's comes out with two (5.00).
    d.prod.vUnCom = 5.879;
    d.prod.EhCombustivel = true;
    d.prod.vOutro = 0.5;
    // Fiscal notes attached to the item itself, as name and value pairs.
    d.prod.obsFiscoDet = {{QStringLiteral("Cod. Produto ANP"), QStringLiteral("320102001")}};
    d.imposto.icms = {0, QString(), QStringLiteral("900"), 12, 0};
    d.imposto.pis = {QStringLiteral("03"), 0, 0, 10.5, 0.1, 0};
    d.imposto.pisST = {QString(), 0, 0, 10.5, 0.05, 0};
    d.imposto.cofins = {QStringLiteral("03"), 0, 0, 10.5, 0.2, 0};
    d.imposto.cofinsST = {QString(), 61.73, 0.03, 0, 0, 0};
    // Given with separators; the XML must carry only the digits, checked as
    // <CNPJ>11222333000181</CNPJ> inside <dest>.
    cfe.dest.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    // The number is left empty, and the test expects it to be written as <nro>S/N</nro> right
    // after the street.
    cfe.entrega = {QStringLiteral("Rua A"),     QString(), QString(),           QStringLiteral("Centro"),
                   QStringLiteral("São Paulo"), QString(), QStringLiteral("sp")};
    cfe.pgto.MPs = {{17, 70, 0}};
    return cfe;
}

// A service with ISSQN, the municipal registration and a surcharge on the subtotal.
CFe VendaServico(double versao) {
    // Takes the version so the same service sale is checked against both the 0.07 and the 0.08
    // schema.
    CFe cfe = Cabecalho(versao);
    cfe.emitente.IM = QStringLiteral("123456");
    cfe.emitente.cRegTribISSQN = 1;
    CFe::Det& d = cfe.AdicionaItem();
    d.prod.cProd = QStringLiteral("S1");
    d.prod.xProd = QStringLiteral("TAXA DE ENTREGA");
    d.prod.CFOP = QStringLiteral("5933");
    d.prod.uCom = QStringLiteral("SV");
    d.prod.qCom = 1;
    d.prod.vUnCom = 8;
    // Written with a fixed width, as <vAliq>005.00</vAliq>, checked in the schema test.
    d.imposto.issqn.vAliq = 5;
    d.imposto.issqn.cMunFG = QStringLiteral("3550308");
    d.imposto.issqn.cNatOp = QStringLiteral("1");
    d.imposto.issqn.indIncFisc = 2;
    d.imposto.pis.CST = QStringLiteral("07");
    d.imposto.cofins.CST = QStringLiteral("07");
    // The item's 1 × 8 plus this surcharge of 2 makes 10, the value of the single payment below.
    cfe.total.vAcresSubtot = 2;
    cfe.pgto.MPs = {{4, 10, 25}};
    return cfe;
}

} // namespace

// The whole document is compared as one string, so any change in element order, number formats
// (qCom with four decimals, vUnCom with two, numeroCaixa padded to three digits) or in what is
// written for unset fields, such as the empty <dest/> and <total/>, shows up here.
TEST(CFeXML, VendaMinimaNaOrdemENosFormatosDoLeiaute) {
    CFe cfe = Cabecalho();
    AdicionaItemSimples(cfe, QStringLiteral("CAFE"), 2, 5);
    cfe.emitente.cRegTrib = 1;
    cfe.pgto.MPs = {{1, 20, 0}};
    EXPECT_EQ(
        QString::fromUtf8(cfe.GerarXML()),
        QStringLiteral(
            "<CFe><infCFe versaoDadosEnt=\"0.08\"><ide><CNPJ>16716114000172</CNPJ><signAC>SGR-SAT SISTEMA DE "
            "GESTAO E RETAGUARDA DO "
            "SAT</signAC><numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>08723218000186</"
            "CNPJ><IE>149626224113</IE><indRatISSQN>N</indRatISSQN></emit><dest/><det "
            "nItem=\"1\"><prod><cProd>1</cProd><xProd>CAFE</xProd><CFOP>5102</CFOP><uCom>UN</"
            "uCom><qCom>2.0000</"
            "qCom><vUnCom>5.00</vUnCom><indRegra>A</indRegra></prod><imposto><ICMS><ICMSSN102><Orig>0</"
            "Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></"
            "PIS><COFINS><COFINSSN><CST>"
            "49</CST></COFINSSN></COFINS></imposto></det><total/><pgto><MP><cMP>01</cMP><vMP>20.00</vMP></"
            "MP></"
            "pgto></infCFe></CFe>"));
}

// Each sample is validated against the schema of its own versaoDadosEnt; Valida returns the list
// of errors, so an empty list means the document is accepted, and the XML is printed on failure.
TEST(CFeXML, VendasVariadasConferemComOSchema) {
    CFe exemplo = Cabecalho();
    MontaVendaExemplo(exemplo);
    CFe exemplo07 = Cabecalho(0.07);
    MontaVendaExemplo(exemplo07);
    const QList<std::pair<const char*, CFe>> vendas{{"exemplo 0.08", exemplo},
                                                    {"exemplo 0.07", exemplo07},
                                                    {"Simples Nacional, combustível", VendaSimplesNacional()},
                                                    {"serviço 0.08", VendaServico(0.08)},
                                                    {"serviço 0.07", VendaServico(0.07)}};
    for (const auto& [nome, venda] : vendas) {
        // Labels any failure inside the loop with the sample's name.
        SCOPED_TRACE(nome);
        const QByteArray xml = venda.GerarXML();
        EXPECT_EQ(EsquemaCFe::Valida(xml, EsquemaCFe::ArquivoVenda(Esquemas, venda.infCFe.versaoDadosEnt)),
                  QStringList())
            << xml.toStdString();
    }
    // Besides passing the schema, these checks pin the formats that sample was built to exercise.
    const QByteArray combustivel = VendaSimplesNacional().GerarXML();
    EXPECT_TRUE(combustivel.contains("<vUnCom>5.879</vUnCom>"));
    EXPECT_TRUE(combustivel.contains("<entrega><xLgr>Rua A</xLgr><nro>S/N</nro>"));
    EXPECT_TRUE(combustivel.contains("<dest><CNPJ>11222333000181</CNPJ></dest>"));
    EXPECT_TRUE(VendaServico(0.08).GerarXML().contains("<vAliq>005.00</vAliq>"));
}

// Valida reports two kinds of failure differently: a document the schema rejects yields a
// non-empty list, while a schema file that cannot be loaded throws ErroSAT.
TEST(CFeXML, SchemaRecusaOQueOLeiauteNaoAceita) {
    CFe semItens = Cabecalho();
    semItens.pgto.MPs = {{1, 1, 0}};
    EXPECT_FALSE(EsquemaCFe::Valida(semItens.GerarXML(), EsquemaCFe::ArquivoVenda(Esquemas, 0.08)).isEmpty());
    CFe ieCurta = VendaServico(0.08);
    // GerarXML still produces a document with a three-digit IE; only the schema rejects it.
    ieCurta.emitente.IE = QStringLiteral("123");
    EXPECT_FALSE(EsquemaCFe::Valida(ieCurta.GerarXML(), EsquemaCFe::ArquivoVenda(Esquemas, 0.08)).isEmpty());
    EXPECT_THROW(EsquemaCFe::Valida("<CFe/>", Esquemas + QStringLiteral("/nao_existe.xsd")), ErroSAT);
}

// XML Schema patterns always match the whole value and have no anchor characters, so SemAncoras
// removes ^ and $ from each branch of xs:pattern values; the second case shows that other
// attributes keep theirs.
TEST(CFeXML, PadroesSemAncoras) {
    EXPECT_EQ(EsquemaCFe::SemAncoras(R"(<xs:pattern value="^\d{0}$|^\d{11}$"/>)"),
              R"(<xs:pattern value="\d{0}|\d{11}"/>)");
    EXPECT_EQ(EsquemaCFe::SemAncoras(R"(<xs:pattern value="^\d{2}"/><x a="^b$"/>)"),
              R"(<xs:pattern value="\d{2}"/><x a="^b$"/>)");
    EXPECT_EQ(EsquemaCFe::ArquivoVenda(QStringLiteral("/x"), 0.07),
              QStringLiteral("/x/emissao_cfe_0007.xsd"));
    // The cancellation schema's number does not follow the sale version: 0.07 maps to
    // cancelamento_0006.xsd.
    EXPECT_EQ(EsquemaCFe::ArquivoCancelamento(QStringLiteral("/x"), 0.07),
              QStringLiteral("/x/cancelamento_0006.xsd"));
}

// Free text is trimmed, loses control characters and has &, <, > and " escaped while the
// apostrophe stays; the 130-character description is cut to 120. Both items must still pass the
// schema.
TEST(CFeXML, TextosLivresSaoEscapadosLimposECortados) {
    CFe cfe = Cabecalho();
    AdicionaItemSimples(cfe, QStringLiteral("  Pão & <Queijo> \"Canastra\" d'Minas\x01  "), 1, 1);
    AdicionaItemSimples(cfe, QString(130, u'X'), 1, 1);
    cfe.pgto.MPs = {{1, 2, 0}};
    cfe.emitente.cRegTrib = 1;
    const QByteArray xml = cfe.GerarXML();
    EXPECT_EQ(EsquemaCFe::Valida(xml, EsquemaCFe::ArquivoVenda(Esquemas, 0.08)), QStringList());
    EXPECT_TRUE(xml.contains("<xProd>Pão &amp; &lt;Queijo&gt; &quot;Canastra&quot; d'Minas</xProd>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<xProd>" + QByteArray(120, 'X') + "</xProd>"));
}

TEST(CFeXML, DescontoEAcrescimoNoSubtotalSeCompensam) {
    // Returns only the <total> element, or an empty array when the document has none; the 8 added
    // to the end index is the length of "</total>".
    const auto descAcr = [](double desconto, double acrescimo) {
        CFe cfe = Cabecalho();
        cfe.total.vDescSubtot = desconto;
        cfe.total.vAcresSubtot = acrescimo;
        const QByteArray xml = cfe.GerarXML();
        const int inicio = xml.indexOf("<total>");
        return inicio < 0 ? QByteArray() : xml.mid(inicio, xml.indexOf("</total>") - inicio + 8);
    };
    // A discount of 3 and a surcharge of 1 on the subtotal net to a single discount of 2.00; 1.5
    // with no discount stays a surcharge.
    EXPECT_EQ(descAcr(3, 1), "<total><DescAcrEntr><vDescSubtot>2.00</vDescSubtot></DescAcrEntr></total>");
    EXPECT_EQ(descAcr(0, 1.5), "<total><DescAcrEntr><vAcresSubtot>1.50</vAcresSubtot></DescAcrEntr></total>");
    // Equal amounts cancel out, leaving no <total> opening tag for indexOf to find.
    EXPECT_EQ(descAcr(2, 2), QByteArray()); // written as <total/>
}

// GerarXML itself throws ErroSAT for values the layout cannot hold, before any schema check: a
// negative quantity, a PIS CST it refuses, and a ten-digit document, which is neither eleven nor
// fourteen digits long.
TEST(CFeXML, ValoresQueNaoCabemNoLeiauteSaoRecusados) {
    CFe negativo = Cabecalho();
    AdicionaItemSimples(negativo, QStringLiteral("X"), 1, 1);
    negativo.det[0].prod.qCom = -1;
    EXPECT_THROW(negativo.GerarXML(), ErroSAT);

    CFe cst = Cabecalho();
    AdicionaItemSimples(cst, QStringLiteral("X"), 1, 1);
    cst.det[0].imposto.pis.CST = QStringLiteral("50");
    try {
        cst.GerarXML();
        FAIL() << "CST 50 aceito";
    } catch (const ErroSAT& e) {
        // The message quotes the refused value, so it can be found in logs.
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"50\""))) << e.what();
    }

    CFe documento = Cabecalho();
    documento.dest.CNPJCPF = QStringLiteral("1234567890");
    EXPECT_THROW(documento.GerarXML(), ErroSAT);

    CFe arredondado = Cabecalho();
    // A floating-point remainder this close to zero must be written as 0.00, not rejected the way
    // the negative quantity above is.
    AdicionaItemSimples(arredondado, QStringLiteral("X"), 1, 0.1 + 0.2 - 0.3); // -5.5e-17: zero, not negative
    EXPECT_TRUE(arredondado.GerarXML().contains("<vUnCom>0.00</vUnCom>"));
}

TEST(CFeXML, CancelamentoDeUmaVenda) {
    CFe venda = Cabecalho();
    venda.infCFe.Id = QStringLiteral("CFe35150708723218000186599000040190000215133408");
    CFeCanc canc;
    // DoCFe takes the sale's key as chCanc, checked in the opening tag below.
    canc.DoCFe(venda);
    const QByteArray xml = canc.GerarXML();
    EXPECT_EQ(EsquemaCFe::Valida(xml, EsquemaCFe::ArquivoCancelamento(Esquemas, 0.08)), QStringList());
    EXPECT_TRUE(
        xml.startsWith("<CFeCanc><infCFe chCanc=\"CFe35150708723218000186599000040190000215133408\"><ide>"));

    // Only the last digit is changed, and GerarXML throws, so chCanc is checked as a key and not
    // just copied into the document.
    canc.infCFe.chCanc = QStringLiteral("CFe35150708723218000186599000040190000215133409");
    EXPECT_THROW(canc.GerarXML(), ErroSAT);
}

// LerXML throws on unclosed XML and on a root other than CFe, CarregarArquivo throws on a missing
// file, and CFeCanc refuses a sale's CFe root.
TEST(CFeXML, LeituraDeAlgoQueNaoEUmCFe) {
    CFe cfe;
    EXPECT_THROW(cfe.LerXML("<CFe><infCFe>"), ErroSAT);
    EXPECT_THROW(cfe.LerXML("<NFe><infNFe/></NFe>"), ErroSAT);
    EXPECT_THROW(cfe.CarregarArquivo(QStringLiteral("/nao/existe.xml")), ErroSAT);
    CFeCanc canc;
    EXPECT_THROW(canc.LerXML("<CFe><infCFe/></CFe>"), ErroSAT);
}
