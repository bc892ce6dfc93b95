/*
 * Tests building the CF-e of a sale. The free functions that map payment descriptions, CST codes
 * and GTINs are tested first. Then MontaCFeVenda fills a CF-e from a sale built with the
 * AmbienteFiscal helpers. The fixture adds product 900 with its own tax data and fills the
 * operator data, and Monta starts each CF-e in the state the SAT's initialisation leaves it before
 * filling it. Most filled CF-e are turned into XML and checked against the 0008 schema, and one is
 * read back to confirm that escaped text survives.
 */
#include "fiscal/CFeVenda.h"
#include "AmbienteFiscal.h"
#include "platform/sat/CFe.h"
#include "platform/sat/EsquemaCFe.h"
#include "platform/sat/SAT.h"

#include <QFile>

namespace {

TEST(CFeVendaRegras, MeioDePagamentoPelaDescricao) {
    // Matching ignores case (cartao debito → 4), credit wins when both cards are named (CREDITO OU
    // DEBITO → 3), cash wins over PIX, and an unknown description falls back to 1.
    const QList<QPair<QString, int>> casos{{"DINHEIRO", 1},         {"CARTAO DE CREDITO", 3},
                                           {"CARTAO DE DEBITO", 4}, {"CREDITO OU DEBITO", 3},
                                           {"cartao debito", 4},    {"CHEQUE", 2},
                                           {"A PRAZO", 5},          {"PIX", 17},
                                           {"DINHEIRO OU PIX", 1},  {"VALE REFEICAO", 1}};
    for (const auto& [descricao, codigo] : casos)
        EXPECT_EQ(CodigoMeioPagamento(descricao), codigo) << descricao.toStdString();
}

TEST(CFeVendaRegras, CSOSNECSTDoSimplesNacional) {
    // Each tuple is a CST, the expected CSOSN and the expected ICMS CST string: 101 and 201 map to
    // 102 and 202, the other listed codes keep their value, and any other code, e.g. 999 or 7,
    // gives 400 with an empty string, except 0, 60 and 41, which keep their two digits.
    const QList<std::tuple<int, int, QString>> casos{
        {101, 102, ""},  {102, 102, ""},  {103, 103, ""}, {201, 202, ""}, {202, 202, ""},
        {203, 203, ""},  {300, 300, ""},  {500, 500, ""}, {900, 900, ""}, {0, 400, "00"},
        {60, 400, "60"}, {41, 400, "41"}, {999, 400, ""}, {7, 400, ""}};
    for (const auto& [cst, csosn, icms] : casos) {
        EXPECT_EQ(CSOSNDoCST(cst), csosn) << cst;
        EXPECT_EQ(CSTSimplesNacional(cst), icms) << cst;
    }
}

TEST(CFeVendaRegras, CEANSoComGTINValido) {
    // The check digit of 789490001151 is 7 (weighted sum 73, next multiple of ten 80), so this
    // GTIN passes and the same digits ending in 8 fail.
    EXPECT_EQ(CEANDoGTIN("7894900011517"), "7894900011517");
    EXPECT_EQ(CEANDoGTIN("7894900011518"), "");
    // 1234565 has a correct check digit (weighted sum 45 → 5), so it is rejected by its length
    // alone.
    EXPECT_EQ(CEANDoGTIN("1234565"), ""); // 7 characters
    EXPECT_EQ(CEANDoGTIN("101"), "");
}

class CFeVenda : public AmbienteFiscal {
protected:
    void SetUp() override {
        AmbienteFiscal::SetUp();
        // Product 900's GTIN is the one the RegimeNormal items use, so those items take CST 000,
        // PIS CST 01 and the rates 18, 1.65 and 7.6 from this row.
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO PRODUTO (ID, GTIN, NOME, CST, CSTPIS, PICMS, PIS, COFINS, IMPOSTO, CFOP) "
            "VALUES (900, '7894900011517', 'REFRIGERANTE', '000', '01', 18, 1.65, 7.6, 0.5, '5102')");
        // Operator 2 and login caixa reappear in infCpl as "Operador do Caixa: 2 - caixa".
        dados.NumeroCaixa = 1;
        dados.IdOperador = 2;
        dados.LoginOperador = "caixa";
    }

    // The CF-e as the SAT's InicializaCFe leaves it for the demo store, then filled from the sale.
    CFe Monta(const TNfeCabecalhoVO& venda, int cRegTrib = 1) {
        CFe cfe;
        cfe.infCFe.versaoDadosEnt = 0.08;
        cfe.ide.CNPJ = QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse);
        cfe.ide.signAC = QString::fromLatin1(HomologacaoSAT::signAC);
        cfe.emitente.CNPJ = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
        cfe.emitente.IE = QString::fromLatin1(HomologacaoSAT::IEEmitente);
        // cRegTrib is the configured regime; dados.REGIME may override it, as the regime tests
        // show.
        cfe.emitente.cRegTrib = cRegTrib;
        // MontaCFeVenda reads each product's tax data through the local database connection.
        MontaCFeVenda(cfe, venda, dados, ambiente.Local());
        return cfe;
    }

    static QStringList ErrosEsquema(const QByteArray& xml) {
        // The schema is read from the Qt resources; an empty list from ValidaSchema means the XML
        // is valid.
        QFile esquema(":/recursos/fiscal/cfe/emissao_cfe_0008.xsd");
        EXPECT_TRUE(esquema.open(QIODevice::ReadOnly));
        return EsquemaCFe::ValidaSchema(xml, esquema.readAll(), "emissao_cfe_0008.xsd");
    }

    DadosCFeVenda dados;
};

TEST_F(CFeVenda, ItensComTributosDoProdutoEValoresCortados) {
    dados.REGIME = "1";
    auto venda = NovaVenda("1", 10);
    AdicionaItem(*venda, "101", "PIZZA GRANDE", 2, 1.239);
    AdicionaItem(*venda, "102", "PIZZA BROTO", 3, 39.90);
    const CFe cfe = Monta(*venda);

    ASSERT_EQ(cfe.det.size(), 2);
    const CFe::Det& pizza = cfe.det[0];
    EXPECT_EQ(pizza.prod.cProd, "101");
    EXPECT_EQ(pizza.prod.cEAN, "");
    EXPECT_EQ(pizza.prod.indRegra, "T");
    // 1.239 is cut, not rounded, to 1.23.
    EXPECT_DOUBLE_EQ(pizza.prod.vUnCom, 1.23);
    EXPECT_EQ(pizza.imposto.icms.CSOSN, "102");
    EXPECT_EQ(pizza.imposto.pis.CST, "49");
    EXPECT_EQ(pizza.imposto.cofins.CST, "49");
    EXPECT_DOUBLE_EQ(pizza.imposto.vItem12741, 43.96);      // 21.9836 × 2 = 43.9672
    EXPECT_DOUBLE_EQ(cfe.det[1].imposto.vItem12741, 37.64); // 12.5486 × 3 = 37.6458
    // The sale's total is the sum of the cut item values: 43.96 + 37.64 = 81.60.
    EXPECT_DOUBLE_EQ(cfe.total.vCFeLei12741, 81.60);
    // In regime 1, cRegTribISSQN is 1; RegimeDoisMantemOConfigurado expects 0.
    EXPECT_EQ(cfe.emitente.cRegTribISSQN, 1);

    const QByteArray xml = cfe.GerarXML();
    // The XML writes vUnCom with three decimals, so the cut value appears as 1.230.
    EXPECT_TRUE(xml.contains("<vUnCom>1.230</vUnCom>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<infCpl>Operador do Caixa: 2 - caixa")) << xml.toStdString();
    EXPECT_EQ(ErrosEsquema(xml), QStringList());
}

TEST_F(CFeVenda, RegimeNormalComPISAliquota) {
    dados.REGIME = "3";
    auto venda = NovaVenda("1", 10);
    AdicionaItem(*venda, "7894900011517", "REFRIGERANTE", 2, 5);
    // cRegTrib 1 is passed in, yet REGIME 3 makes the emitter's regime 3.
    const CFe cfe = Monta(*venda, 1);

    EXPECT_EQ(cfe.emitente.cRegTrib, 3);
    const CFe::Imposto& i = cfe.det[0].imposto;
    EXPECT_EQ(cfe.det[0].prod.cEAN, "7894900011517");
    EXPECT_EQ(i.icms.CST, "00");
    EXPECT_DOUBLE_EQ(i.icms.pICMS, 18);
    EXPECT_EQ(i.pis.CST, "01");
    // The base is the item total, 2 × 5 = 10; the product's rate of 1.65 is written as the
    // fraction 0.0165, so vPIS = 10 × 0.0165 = 0.165, and COFINS 7.6 becomes 0.076.
    EXPECT_DOUBLE_EQ(i.pis.vBC, 10);
    EXPECT_DOUBLE_EQ(i.pis.pPIS, 0.0165);
    EXPECT_DOUBLE_EQ(i.pis.vPIS, 0.165);
    EXPECT_DOUBLE_EQ(i.cofins.pCOFINS, 0.076);
    EXPECT_EQ(ErrosEsquema(cfe.GerarXML()), QStringList());
}

TEST_F(CFeVenda, RegimeDoisMantemOConfigurado) {
    dados.REGIME = "2";
    auto venda = NovaVenda("1", 10);
    AdicionaItem(*venda, "7894900011517", "REFRIGERANTE", 2, 5);
    // With REGIME 2 the configured 3 stays, whereas regime 3 overwrote the 1 passed in.
    const CFe cfe = Monta(*venda, 3);
    EXPECT_EQ(cfe.emitente.cRegTrib, 3);
    EXPECT_EQ(cfe.emitente.cRegTribISSQN, 0);
    EXPECT_EQ(cfe.det[0].imposto.icms.CST, "00");
}

TEST_F(CFeVenda, PagamentosPeloTipo) {
    // With no payment rows, the CF-e gets a single cash entry (cMP 1) for the sale's total of
    // 25.5.
    auto semPagamento = NovaVenda("1", 25.5);
    AdicionaItem(*semPagamento, "101", "PIZZA", 1, 25.5);
    const CFe dinheiro = Monta(*semPagamento);
    ASSERT_EQ(dinheiro.pgto.MPs.size(), 1);
    EXPECT_EQ(dinheiro.pgto.MPs[0].cMP, 1);
    EXPECT_DOUBLE_EQ(dinheiro.pgto.MPs[0].vMP, 25.5);

    auto venda = NovaVenda("2", 30);
    AdicionaItem(*venda, "101", "PIZZA", 1, 30);
    AdicionaPagamento(*venda, 3, 10);
    AdicionaPagamento(*venda, 999, 5); // a type that no longer exists adds nothing
    AdicionaPagamento(*venda, 17, 20);
    const CFe cfe = Monta(*venda);
    // Type 999 is dropped, leaving the entries for types 3 and 17 in the order they were added.
    ASSERT_EQ(cfe.pgto.MPs.size(), 2);
    EXPECT_EQ(cfe.pgto.MPs[0].cMP, 3);
    EXPECT_DOUBLE_EQ(cfe.pgto.MPs[0].vMP, 10);
    EXPECT_EQ(cfe.pgto.MPs[1].cMP, 17);
}

// Names with markup characters, quotes and accents, a buyer with delivery address, discounts.
TEST_F(CFeVenda, DadosVariadosValidamNoEsquema) {
    dados.REGIME = "1";
    dados.ObservacaoVenda = "Mesa 4 & <varanda>";
    auto venda = NovaVenda("1", 50);
    venda->ValorDesconto = Currency(1.5);
    venda->NfeDestinatarioVO.CpfCnpj = "111.444.777-35";
    venda->NfeDestinatarioVO.Nome = "José D'Ávila \"Zé\"";
    venda->NfeDestinatarioVO.Logradouro = "Rua Ação & Graça";
    venda->NfeDestinatarioVO.Bairro = "Centro";
    venda->NfeDestinatarioVO.NomeMunicipio = "São Paulo";
    venda->NfeDestinatarioVO.Uf = "SP";
    // The item name mixes markup characters, quotes and accents; 1.5 × 12.345 gives an unrounded
    // total of 18.5175.
    TNfeDetalheVO& item = AdicionaItem(*venda, "101", "CAFÉ & PÃO <especial> \"grande\" d'água", 1.5, 12.345);
    item.ValorDesconto = 0.5;
    item.InformacoesAdicionais = "sem cebola <já>";
    // Product 901 has the 7-character GTIN, so its item keeps the code in cProd but gets an empty
    // cEAN.
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, GTIN, NOME, CST, CSTPIS) "
                                       "VALUES (901, '1234565', 'SUCO', '102', '49')");
    AdicionaItem(*venda, "1234565", "SUCO", 1, 3);
    AdicionaPagamento(*venda, 1, 50);
    const CFe cfe = Monta(*venda);
    EXPECT_EQ(cfe.det[1].prod.cProd, "1234565");
    EXPECT_EQ(cfe.det[1].prod.cEAN, "");
    const QByteArray xml = cfe.GerarXML();
    EXPECT_EQ(ErrosEsquema(xml), QStringList()) << xml.toStdString();
    CFe relido;
    // Reading the XML back must restore the exact text, so the escaping in GerarXML and the
    // unescaping in LerXML have to match.
    relido.LerXML(xml);
    EXPECT_EQ(relido.det[0].prod.xProd.toStdString(), "CAFÉ & PÃO <especial> \"grande\" d'água");
    EXPECT_EQ(relido.dest.xNome.toStdString(), "José D'Ávila \"Zé\"");
}

} // namespace
