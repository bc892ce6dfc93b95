/*
 * Tests the table printouts of ImpressaoMesa, the table screens that use them and the turnstile
 * files of TQvCatraca, all on the demo store's counter database. The fixture fills table 40 with
 * pending lines and rebuilds the TBTODOCAIXA printer rows with file: targets in the installation
 * folder, so every printout can be read back as text. OrdemCozinha turns pending lines into
 * Impresso values (printer, tagged lines, line ids, cut flag). ImprimeCozinha sends those values,
 * marks the printed lines as no longer pending and returns one message per failed printer.
 * CalculaConferencia and ConferenciaMesa build the table check, and TFrmAdicionaItem and
 * TFrmAdiantamento are driven through the scripted texts and answers of ambiente.interacao.
 */
#include "tables/ImpressaoMesa.h"
#include "AmbienteTeste.h"
#include "LinhasMesa.h"
#include "Util/Biblioteca.h"
#include "config/ConsultaSql.h"
#include "config/TParametrosSistema.h"
#include "tables/QvCatraca.h"
#include "tables/TFrmAdiantamento.h"
#include "tables/TFrmAdicionaItem.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Read as Latin-1 so control bytes such as ESC come back one character each; a missing file gives
// an empty string.
QString Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Table 40 of the demo store with a pizza (group PIZZAS) and its second half, a beer
// (BEBIDAS) with a note, and a burger (LANCHES) with an addition and a removal; the
// production printers of this computer are two files, "COZINHA" (PIZZAS, LANCHES) and
// "BAR" (BEBIDAS), plain text.
class ImpressaoMesa_ : public TesteComDemo {
protected:
    void SetUp() override {
        TParametrosSistema& p = ParametrosSistema();
        p.DIVGRUPO = "SIM";
        p.CORTE = true;
        p.SALTO1 = "";
        cozinha = ambiente.Pasta() + "cozinha.txt";
        bar = ambiente.Pasta() + "bar.txt";
        // Printer rows start from empty so only the four rows below exist.
        ambiente.Executa(b(), "DELETE FROM TBTODOCAIXA");
        // Three production rows (PCCAIXA NAO) chosen by group, two sharing the kitchen file, and
        // one cashier row (PCCAIXA SIM) without a group, which receives the check.
        Impressora("NAO", "PIZZAS", "file:" + cozinha);
        Impressora("NAO", "LANCHES", "file:" + cozinha);
        Impressora("NAO", "BEBIDAS", "file:" + bar);
        Impressora("SIM", "", "file:" + ambiente.Pasta() + "caixa.txt");
        ambiente.Executa(b(), "UPDATE TBEMPRESA SET FANTASIA='CANTINA DEMO'");
        // Half quantity flagged MEIAPIZZA, printed as "MEIA PIZZA CALABRESA"; the other half
        // points at it through IDPIZZA.
        pizza = Linha(40, "104", "PIZZA CALABRESA", 0.5, 62.90, 1);
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET MEIAPIZZA='SIM' WHERE ID=?", {pizza});
        metade = Linha(40, "106", "PIZZA PORTUGUESA", 0.5, 69.90, 1);
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET IDPIZZA=? WHERE ID=?", {pizza, metade});
        cerveja = Linha(40, "7899912340051", "CERVEJA PILSEN LONG NECK 355ML", 2, 9.90, 3);
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET DETALHEITEM=? WHERE ID=?",
                         {QString("BEM GELADA"), cerveja});
        lanche = Linha(40, "201", "X-BURGUER", 1, 24.90, 2);
        // One addition (TIPO I, value 4) and one removal (TIPO E) on the burger, plus ACRESCIMO 4
        // on its line; they print under ADICIONAR and RETIRAR.
        ambiente.Executa(b(),
                         "INSERT INTO TBADICIONAIS (IDITEM, CODIGO, VALOR, TIPO) VALUES (?, '601', 4, 'I')",
                         {lanche});
        ambiente.Executa(b(),
                         "INSERT INTO TBADICIONAIS (IDITEM, CODIGO, VALOR, TIPO) VALUES (?, '704', 0, 'E')",
                         {lanche});
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET ACRESCIMO=4 WHERE ID=?", {lanche});
    }
    QSqlDatabase b() const { return ambiente.Balcao(); }
    // Inserts a printer row for this computer; the fifth value, modelo, fills the GAVETA column.
    void Impressora(const QString& caixa, const QString& grupo, const QString& caminho,
                    const QString& modelo = "ppTexto") {
        ambiente.Executa(
            b(),
            "INSERT INTO TBTODOCAIXA (COMPUTADOR, IMPRIME, PCCAIXA, GRUPO, CAMINHO, GAVETA, VELOCIDADE, "
            "USAGAVETA, REDUZIDO, SOMENTETEXTO) VALUES (?, '1', ?, ?, ?, ?, '9600', 'NAO', 'NAO', 'NAO')",
            {NomeComputador(), caixa, grupo, caminho, modelo});
    }
    // Inserts an open line on the table through InsereLinha, then sets its CODGRUPO and waiter 3,
    // whose name the ticket header shows; returns the new ID.
    int Linha(int mesa, const QString& codigo, const QString& produto, double qtde, double valor, int grupo) {
        LinhaMesa l;
        l.mesa = mesa;
        l.codigo = codigo;
        l.produto = produto;
        l.qtde = qtde;
        l.valor = valor;
        const int id = InsereLinha(b(), l);
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET CODGRUPO=?, ID_VENDEDOR=3 WHERE ID=?",
                         {grupo, id});
        return id;
    }
    ImpressaoMesa::OpcoesCozinha Opcoes() const {
        ImpressaoMesa::OpcoesCozinha o;
        o.computador = NomeComputador();
        o.porGrupo = true;
        o.cortaUmaVez = true;
        o.estabelecimento = "CANTINA DEMO";
        // A fixed clock makes the header's date line exact: "DATA: 05/03/26 - 20:15:00".
        o.agora = QDateTime(QDate(2026, 3, 5), QTime(20, 15, 0));
        return o;
    }
    // SEL and REIMPRESSAO joined: "S/" is pending and never printed, "N/NAO" printed once, "N/SIM"
    // printed as a reprint.
    QString Sel(int id) {
        return ambiente
            .Valor(b(), "SELECT SEL || '/' || COALESCE(REIMPRESSAO,'') FROM TBCOMANDA_DETALHE WHERE ID=?",
                   {id})
            .toString();
    }
    QString cozinha, bar;
    int pizza = 0, metade = 0, cerveja = 0, lanche = 0;
};

// Ticket width: every printed line, tags removed, fits in 47 columns.
const QString Tracos(47, '-');

TEST_F(ImpressaoMesa_, OrdemPorGrupoUmaImpressaoPorImpressoraComAsLinhasDeCadaGrupo) {
    const QList<ImpressaoMesa::Impresso> impressos = ImpressaoMesa::OrdemCozinha(b(), 40, Opcoes());
    ASSERT_EQ(impressos.size(), 2); // BAR first (ordered by path), then COZINHA with two groups and one cut
    const QStringList cabecalho{
        Tracos,
        "</fn></ce><n>CANTINA DEMO</N>",
        "</fn>" + Tracos,
        "</fn></ce><e><n>ORDEM PARA COZINHA</e></n>",
        "</fn><ce><e><n>MESA: 40</e></n>",
        "DATA: 05/03/26 - 20:15:00",
        "GARCOM: " + ambiente.Valor(b(), "SELECT NOME FROM TBVENDEDORES WHERE ID=3").toString().trimmed(),
        Tracos,
        "******************* PRODUTOS ******************",
        "QTDE  DESCRICAO DO PRODUTO",
        Tracos};
    const QString fim = "</N>" + QString(47, '=');
    // Quantity padded to 6 and description to 41, cut at 47, e.g. "2,000 " followed by the beer's
    // name, inside the item tags.
    const auto item = [](const QString& qtde, const QString& descricao) {
        return "<e></ae>" + (qtde.leftJustified(6) + descricao.leftJustified(41)).left(47) + "</e>";
    };
    struct Caso {
        QString caminho;
        QStringList linhas;
        QList<int> ids;
    };
    // Both printouts share the header; the kitchen one holds pizzas, then burgers, in a single
    // printout with one cut; the beer's note comes after a blank line.
    const QList<Caso> casos{
        {"file:" + bar,
         cabecalho + QStringList{Tracos, "<e><n>GRUPO: BEBIDAS</n></e>", Tracos, Tracos,
                                 item("2,000", "CERVEJA PILSEN LONG NECK 355ML"), "", "BEM GELADA", Tracos,
                                 fim, ""},
         {cerveja}},
        {"file:" + cozinha,
         cabecalho + QStringList{Tracos, "<e><n>GRUPO: PIZZAS</n></e>", Tracos, Tracos,
                                 item("0,500", "MEIA PIZZA CALABRESA"), Tracos,
                                 item("0,500", "PIZZA PORTUGUESA"), Tracos, "<e><n>GRUPO: LANCHES</n></e>",
                                 Tracos, Tracos, item("1,000", "X-BURGUER"),
                                 "<n>            *** ADICIONAR ***</n>",
                                 ambiente.Valor(b(), "SELECT DESCRICAO FROM TBPRODUTO WHERE CODIGO='601'")
                                     .toString()
                                     .trimmed(),
                                 "<n>             *** RETIRAR ***</n>",
                                 ambiente.Valor(b(), "SELECT DESCRICAO FROM TBPRODUTO WHERE CODIGO='704'")
                                     .toString()
                                     .trimmed(),
                                 fim, ""},
         {pizza, metade, lanche}},
    };
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].caminho.toStdString());
        EXPECT_EQ(impressos[i].impressora.caminho, casos[i].caminho);
        EXPECT_EQ(impressos[i].linhas, casos[i].linhas);
        EXPECT_EQ(impressos[i].ids, casos[i].ids);
        EXPECT_TRUE(impressos[i].corta);
    }

    // printed: each file gets its own lines, without tags, ending with ESC "m"; the lines are produced
    EXPECT_TRUE(ImpressaoMesa::ImprimeCozinha(b(), impressos).isEmpty());
    const QString noBar = Le(bar), naCozinha = Le(cozinha);
    EXPECT_TRUE(noBar.contains("CERVEJA PILSEN")) << noBar.toStdString();
    EXPECT_FALSE(noBar.contains("PIZZA"));
    EXPECT_FALSE(noBar.contains("<e>"));
    EXPECT_TRUE(noBar.contains("ORDEM PARA COZINHA"));
    EXPECT_TRUE(noBar.contains("\x1bm"));
    EXPECT_TRUE(naCozinha.contains("MEIA PIZZA CALABRESA"));
    EXPECT_TRUE(naCozinha.contains("GRUPO: LANCHES"));
    EXPECT_FALSE(naCozinha.contains("CERVEJA"));
    // Two groups but only one ESC "m" cut in the kitchen file.
    EXPECT_EQ(naCozinha.count("\x1bm"), 1);
    for (int id : {pizza, metade, cerveja, lanche})
        EXPECT_EQ(Sel(id), "N/NAO");

    // nothing pending: no ticket; marked again: a reprint
    EXPECT_TRUE(ImpressaoMesa::OrdemCozinha(b(), 40, Opcoes()).isEmpty());
    // Setting SEL back to S makes a printed line pending again; its ticket carries the REIMPRESSAO
    // banner and REIMPRESSAO becomes SIM.
    ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET SEL='S' WHERE ID=?", {cerveja});
    const auto outra = ImpressaoMesa::OrdemCozinha(b(), 40, Opcoes());
    ASSERT_EQ(outra.size(), 1);
    EXPECT_TRUE(outra[0].linhas.contains("</fn><n>*** REIMPRESSAO ***</n>"));
    ImpressaoMesa::ImprimeCozinha(b(), outra);
    EXPECT_EQ(Sel(cerveja), "N/SIM");
}

TEST_F(ImpressaoMesa_, ImpressoraForaDoArDeixaAsLinhasMarcadasEAsOutrasImprimem) {
    // The bar path points into a folder that does not exist, so writing it fails.
    ambiente.Executa(b(), "UPDATE TBTODOCAIXA SET CAMINHO=? WHERE GRUPO='BEBIDAS'",
                     {"file:" + ambiente.Pasta() + "nao/existe/bar.txt"});
    const QStringList falhas =
        ImpressaoMesa::ImprimeCozinha(b(), ImpressaoMesa::OrdemCozinha(b(), 40, Opcoes()));
    // One message for the failed printer, naming its path and saying its lines stay marked.
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas[0].contains("nao/existe/bar.txt")) << falhas[0].toStdString();
    EXPECT_TRUE(falhas[0].contains("continuam marcados"));
    // The beer stays pending with no reprint flag, while the kitchen lines were printed.
    EXPECT_EQ(Sel(cerveja), "S/");
    EXPECT_EQ(Sel(lanche), "N/NAO");
    // the printer is back: only the beer goes out, as a first print
    ambiente.Executa(b(), "UPDATE TBTODOCAIXA SET CAMINHO=? WHERE GRUPO='BEBIDAS'", {"file:" + bar});
    // A failed attempt does not count as printed, so the later ticket has no reprint banner.
    const auto depois = ImpressaoMesa::OrdemCozinha(b(), 40, Opcoes());
    ASSERT_EQ(depois.size(), 1);
    EXPECT_EQ(depois[0].ids, QList<int>{cerveja});
    EXPECT_FALSE(depois[0].linhas.contains("</fn><n>*** REIMPRESSAO ***</n>"));
}

TEST_F(ImpressaoMesa_, CorteSeparadoNotaLongaEBilheteUnico) {
    // CORTE off: every group is its own printout; a note of 60 characters prints as 47 + 13
    ImpressaoMesa::OpcoesCozinha o = Opcoes();
    o.cortaUmaVez = false;
    const QString nota = QString("A").repeated(47) + QString("B").repeated(13);
    ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET DETALHEITEM=? WHERE ID=?", {nota, lanche});
    const auto separados = ImpressaoMesa::OrdemCozinha(b(), 40, o);
    ASSERT_EQ(separados.size(), 3);
    // The pizza printout carries the header; the burger printout that follows it on the same
    // printer does not.
    EXPECT_TRUE(separados[1].linhas.contains("</fn></ce><e><n>ORDEM PARA COZINHA</e></n>"));
    EXPECT_FALSE(separados[2].linhas.contains("</fn></ce><e><n>ORDEM PARA COZINHA</e></n>"));
    const int n = int(separados[2].linhas.indexOf(QString("A").repeated(47)));
    ASSERT_GT(n, 0);
    EXPECT_EQ(separados[2].linhas[n + 1], QString("B").repeated(13));

    // a group with no printer row is not printed by group
    ambiente.Executa(b(), "DELETE FROM TBTODOCAIXA WHERE GRUPO='BEBIDAS'");
    for (const auto& i : ImpressaoMesa::OrdemCozinha(b(), 40, o))
        EXPECT_FALSE(i.ids.contains(cerveja));

    // DIVGRUPO off: one ticket with every pending line, no cut
    o.porGrupo = false;
    // With porGrupo off, all four pending lines go on one ticket in insertion order, with corta
    // false.
    const auto unico = ImpressaoMesa::OrdemCozinha(b(), 40, o);
    ASSERT_EQ(unico.size(), 1);
    EXPECT_EQ(unico[0].ids, (QList<int>{pizza, metade, cerveja, lanche}));
    EXPECT_FALSE(unico[0].corta);
}

TEST_F(ImpressaoMesa_, ConferenciaComTaxaCouvertDescontoAntecipadoEDivisao) {
    struct Caso {
        double produtos, acrescimo, desconto, antecipado, percentual;
        bool taxa;
        double couvert;
        int pessoas;
        double taxaEsperada, total, porPessoa;
    };
    // Fee is percentual of products + additions − discount − advance; total adds the cover and the
    // fee; porPessoa is rounded to cents. First case: 10% of 100 − 10 − 20 = 7, total 77. Fourth:
    // 10% of 80 + 10 = 9, total 90 + 15 + 9 = 114, split by 2 gives 57. Second: no fee, 100 / 3 =
    // 33.33.
    const QList<Caso> casos{
        {100, 0, 10, 20, 10, true, 0, 1, 7.00, 77.00, 77.00},
        {100, 0, 0, 0, 10, false, 0, 3, 0, 100, 33.33},
        {100, 0, 0, 20, 10, true, 0, 1, 8.00, 88.00, 88.00},
        {80, 10, 0, 0, 10, true, 15, 2, 9.00, 114.00, 57.00},
    };
    for (const Caso& k : casos) {
        ImpressaoMesa::Conferencia c;
        c.produtos = k.produtos;
        c.acrescimo = k.acrescimo;
        c.desconto = k.desconto;
        c.antecipado = k.antecipado;
        c.percentualTaxa = k.percentual;
        c.cobraTaxa = k.taxa;
        c.couvert = k.couvert;
        c.pessoas = k.pessoas;
        ImpressaoMesa::CalculaConferencia(c);
        EXPECT_DOUBLE_EQ(c.taxa, k.taxaEsperada);
        EXPECT_DOUBLE_EQ(c.total, k.total);
        EXPECT_DOUBLE_EQ(c.porPessoa, k.porPessoa);
    }

    // the printed check of table 40: products 111,10 (31,45 + 34,95 + 19,80 + 24,90), additions 4,00,
    // an advance of 20,00, fee 10 %, cover of 2 × 7,50, split by 2
    ambiente.Executa(b(),
                     "INSERT INTO TBANTECIPADO (NOME,VALOR,IDFORMA,MESA,STATUS) VALUES ('ANA',20,1,40,'A')");
    ImpressaoMesa::Conferencia c;
    c.percentualTaxa = 10;
    c.cobraTaxa = true;
    c.couvert = 15;
    c.pessoas = 2;
    ImpressaoMesa::OpcoesConferencia o;
    o.computador = NomeComputador();
    o.operador = "MARIA";
    const ImpressaoMesa::Impresso conferencia = ImpressaoMesa::ConferenciaMesa(b(), 40, c, o);
    const QStringList& l = conferencia.linhas;
    // The check goes to the cashier row's printer (PCCAIXA SIM).
    EXPECT_EQ(conferencia.impressora.caminho, "file:" + ambiente.Pasta() + "caixa.txt");
    EXPECT_TRUE(l.contains("</fn></ce><e><n>CONFERENCIA DA MESA</e></n>"));
    // Table number padded to four digits.
    EXPECT_TRUE(l.contains("</fn></ce><e><n>0040</e></n>"));
    EXPECT_TRUE(l.contains("Operador do Caixa: MARIA"));
    EXPECT_TRUE(l.contains("</ae></fn>7899912340051CERVEJA PILSEN LONG NECK 355ML"));
    // Quantity, unit, unit price and line total in fixed columns under the line with code and
    // name.
    EXPECT_TRUE(l.contains("     2,000     UN       9,900         19,80"));
    // Worked numbers: fee 10% of 111,10 + 4,00 − 20,00 = 95,10 gives 9,51; DAV total 111,10 + 4,00
    // + 15,00 + 9,51 − 20,00 = 119,61; 119,61 / 2 = 59,805 shows as 59,80.
    const QStringList totais{
        "Total dos Produtos.......................111,10", "Total do Acrescimo.........................4,00",
        "Total do Couvert Artistico................15,00", "Taxa de Servico............................9,51",
        "Pagamento Antecipado......................20,00", "Numero de Pessoas para Dividir................2",
        "Total por Pessoa..........................59,80", "Total do DAV.............................119,61",
        "*** E VEDADA A AUTENTICACAO DESTE DOCUMENTO ***"};
    // Each total must come after the previous one, which fixes their order.
    int anterior = -1;
    for (const QString& t : totais) {
        const int i = int(l.indexOf(t));
        EXPECT_GT(i, anterior) << t.toStdString();
        anterior = i;
    }
    // No discount line when the discount is zero.
    EXPECT_FALSE(l.contains(QRegularExpression("^Total do Desconto")));
    for (const QString& linha : l)
        EXPECT_LE(QString(linha).remove(QRegularExpression("<[^>]*>")).size(), 47) << linha.toStdString();
}

TEST_F(ImpressaoMesa_, ConferenciaPelaTelaGuardaOsParametrosBloqueiaEImprime) {
    TParametrosSistema& p = ParametrosSistema();
    p.PERGDIVIDE = p.PERGDESCONTO = p.PERGTAXA = p.PERGCOUVER = "SIM";
    p.COUVERART = 7.5;
    p.CONSUMACAO = Currency(10.0);
    p.BLOQMESA = "SIM";
    TFrmAdicionaItem tela(40);
    tela.FormShow();
    // a split of 0 persons is refused and nothing is stored
    ambiente.interacao.textos = {QString("0")};
    tela.ImprimeResumo();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Informe o número de pessoas com um número inteiro, de 1 em diante.");
    EXPECT_TRUE(ambiente.Valor(b(), "SELECT FIRST 1 DIVIDIR FROM TBCOMANDA_DETALHE WHERE MESA=40").isNull());
    EXPECT_FALSE(QFileInfo::exists(ambiente.Pasta() + "caixa.txt"));

    // Texts in the order asked: 2 persons, a discount of 5,00, 2 covers; the two yes answers set
    // TAXA and TAXACOUVERT to SIM.
    ambiente.interacao.textos = {QString("2"), QString("5,00"), QString("2")};
    ambiente.interacao.respostas = {true, true};
    tela.ImprimeResumo();
    // DISTINCT over the open lines of the table: a single row means every line got the same
    // values.
    QSqlQuery q =
        ExecutaSql(b(), "SELECT DISTINCT DIVIDIR, DESC1, TAXA, NUMCOUVERT, TAXACOUVERT, BLOQUEADO FROM "
                        "TBCOMANDA_DETALHE WHERE MESA=40 AND STATUS='A'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 2);
    EXPECT_EQ(q.value(1).toDouble(), 5);
    EXPECT_EQ(q.value(2).toString(), "SIM");
    EXPECT_EQ(q.value(3).toDouble(), 2);
    EXPECT_EQ(q.value(4).toString(), "SIM");
    EXPECT_EQ(q.value(5).toString(), "SIM");
    EXPECT_FALSE(q.next());
    // With BLOQMESA SIM the table is blocked after the check is printed.
    EXPECT_TRUE(tela.Bloqueada);
    const QString impresso = Le(ambiente.Pasta() + "caixa.txt");
    EXPECT_TRUE(impresso.contains("CONFERENCIA DA MESA"));
    EXPECT_TRUE(impresso.contains("Total do Desconto..........................5,00"));
    // The check ends with ESC "i", where the kitchen tickets end with ESC "m".
    EXPECT_TRUE(impresso.endsWith("\x1bi")) << impresso.toStdString();
}

TEST_F(ImpressaoMesa_, AdiantamentoSomaNaMesaERecusaEntradaRuim) {
    TFrmAdiantamento tela(40);
    tela.FormShow();
    ASSERT_FALSE(tela.Formas.isEmpty());
    tela.EditNome = "ANA";
    tela.EditValor = "0";
    // Zero is refused and focus goes back to the value field.
    EXPECT_FALSE(tela.Adiciona());
    EXPECT_EQ(tela.Foco(), "EditValor");
    tela.EditValor = "20,00";
    EXPECT_FALSE(tela.Adiciona()); // no payment form
    tela.FormaEscolhida = 0;
    // The table owes 115,10 (products 111,10 plus the 4,00 addition), so 1.000,00 is refused and
    // nothing is inserted.
    tela.EditValor = "1.000,00"; // more than the table owes (115,10)
    EXPECT_FALSE(tela.Adiciona());
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("passa do que a mesa ainda deve (R$ 115,10)"));
    EXPECT_EQ(ambiente.Valor(b(), "SELECT COUNT(*) FROM TBANTECIPADO WHERE MESA=40").toInt(), 0);
    tela.EditValor = "20,00";
    ASSERT_TRUE(tela.Adiciona());
    EXPECT_EQ(tela.labelTotal, "Adiantamento R$ 20,00");
    EXPECT_EQ(tela.Rodape, "1 - Registros Encontrados...");
    EXPECT_DOUBLE_EQ(ImpressaoMesa::TotalAntecipado(b(), 40), 20);

    TFrmAdicionaItem pedido(40);
    pedido.FormShow();
    // The order screen of the same table shows the advance.
    EXPECT_EQ(pedido.labelAntecipado, "Antecipado 20,00");
    // The scripted yes confirms the deletion of the advance.
    ambiente.interacao.respostas = {true};
    tela.Exclui(0);
    EXPECT_EQ(tela.labelTotal, "Adiantamento R$ 0,00");
}

// The turnstile layouts, byte for byte.
TEST_F(ImpressaoMesa_, CatracaHenryEBlantechBytePorByte) {
    TQvCatraca catraca;
    catraca.DefinePasta(ambiente.Pasta() + "catraca");
    // Returns the text it also writes to <pasta>/<comanda padded to 10 digits>.xml; blocked gives
    // EVENTO C, free gives L.
    const QString bloqueada = catraca.GravaComanda(42, stcBloqueada);
    const QString esperado = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
                             " <DATAPACKET Version=\"2.0\"> \r\n"
                             " <METADATA> \r\n"
                             " <FIELDS> \r\n"
                             " <FIELD attrname=\"ID_COMANDA\" fieldtype=\"string\" WIDTH=\"20\"/> \r\n"
                             " <FIELD attrname=\"EVENTO\" fieldtype=\"string\" WIDTH=\"1\"/> \r\n"
                             " </FIELDS> \r\n"
                             " <PARAMS/> \r\n"
                             " </METADATA> \r\n"
                             " <ROWDATA> \r\n"
                             " <ROW RowState=\"4\" ID_COMANDA=\"0000000042\" EVENTO=\"C\"/> \r\n"
                             " </ROWDATA> \r\n"
                             " </DATAPACKET> \r\n";
    EXPECT_EQ(bloqueada, esperado);
    const QString arquivo = ambiente.Pasta() + "catraca/0000000042.xml";
    EXPECT_EQ(Le(arquivo), esperado);
    // Writing the same comanda again replaces its file, so the folder still holds one file.
    catraca.GravaComanda(42, stcLivre);
    EXPECT_EQ(Le(arquivo), QString(esperado).replace("EVENTO=\"C\"", "EVENTO=\"L\""));
    EXPECT_EQ(QDir(ambiente.Pasta() + "catraca").entryList(QDir::Files), QStringList{"0000000042.xml"});

    // comandas 1..5 with 2 in TBCOMANDA and 4 on an open line
    ambiente.Executa(b(), "INSERT INTO TBCOMANDA (NPREVENDA) VALUES (2)");
    ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET COMANDA=4 WHERE ID=?", {cerveja});
    // Free comandas in 1..5 are those neither in TBCOMANDA nor on an open line, so 2 and 4 drop
    // out.
    const QList<int> livres = TQvCatraca::ComandasLivres(b(), 1, 5);
    EXPECT_EQ(livres, (QList<int>{1, 3, 5}));
    catraca.GravaComandasLivres(livres);
    EXPECT_EQ(Le(ambiente.Pasta() + "catraca/Comandas.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Comandas>\r\n  <Comanda>1</Comanda>\r\n"
              "  <Comanda>3</Comanda>\r\n  <Comanda>5</Comanda>\r\n</Comandas>\r\n");
    // An inverted range (5, 4) yields none.
    EXPECT_TRUE(TQvCatraca::ComandasLivres(b(), 5, 4).isEmpty());
    // An empty list still writes the file, as a self-closing <Comandas/>.
    catraca.GravaComandasLivres({});
    EXPECT_EQ(Le(ambiente.Pasta() + "catraca/Comandas.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Comandas/>\r\n");

    // a folder that cannot be made (a file is in the way): a clear error
    TQvCatraca ruim;
    // A file sits where the folder should be, so the folder cannot be created and GravaComanda
    // throws a runtime_error naming the file.
    ruim.DefinePasta(arquivo + "/sub");
    try {
        ruim.GravaComanda(42, stcBloqueada);
        ADD_FAILURE() << "gravou numa pasta que não existe";
    } catch (const std::runtime_error& erro) {
        EXPECT_TRUE(
            QString(erro.what()).startsWith("Não foi possível gravar o arquivo da catraca 0000000042.xml"))
            << erro.what();
    }
    // The earlier file still holds the free event after the failed write.
    EXPECT_TRUE(Le(arquivo).contains("EVENTO=\"L\""));
}

TEST_F(ImpressaoMesa_, CatracaTravaAoLancarELiberaAoFechar) {
    // Turnstile on, model ctHenry, XML folder under the installation, all read from TBPARAMETROS.
    ambiente.Executa(
        b(), "UPDATE TBPARAMETROS SET ATIVACATRACA='SIM', MCC='SIM', MODCATRACA='ctHenry', XMLCATRACA=?",
        {ambiente.Pasta() + "catraca"});
    ParametrosSistema().PERGPDV = "NAO";
    const QString arquivo = ambiente.Pasta() + "catraca/0000000041.xml";
    TFrmAdicionaItem tela(41);
    tela.FormShow();
    tela.IdGarcom = 3;
    tela.editCodigo = "201";
    // Adding code 201 on table 41 writes comanda 41 as blocked (EVENTO C); closing the table
    // creates a prevenda and writes it free (L).
    ASSERT_TRUE(tela.EntraCodigo());
    ASSERT_TRUE(tela.AdicionaItem());
    EXPECT_TRUE(Le(arquivo).contains("ID_COMANDA=\"0000000041\" EVENTO=\"C\""));
    tela.FecharMesa();
    EXPECT_GT(tela.PreVenda, 0);
    EXPECT_TRUE(Le(arquivo).contains("EVENTO=\"L\""));
}

} // namespace
