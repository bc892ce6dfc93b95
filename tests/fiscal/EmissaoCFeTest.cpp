/*
 * Drives the emitter's end-of-sale path through the SAT emulator: ConcluiEncerramentoVenda issues
 * the CF-e, writes it to the sale's own NFE_CABECALHO row, links receivables and the pre-sale,
 * emits signals, saves the XML and prints the receipt. Further tests cover a device rejection, a
 * printer failure, broken SAT libraries, a CF-e that cannot be built, and the renumbering of an
 * interrupted sale. EncerramentoVenda covers closing a sale with no document, where only the cash
 * drawer opens and the emitter's flags reset. Each issuing test calls PreparaSAT before
 * ConcluiEncerramentoVenda, then reads UltimoDocumentoOk, the interaction's last message and the
 * database.
 */
#include "AmbienteFiscal.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "platform/sat/SAT.h"

#include <QFile>

namespace {

class EmissaoCFe : public AmbienteFiscal {
protected:
    // Gives STATUS_NOTA as an integer. In these tests 3 marks an issued sale and 0 a pending one.
    int StatusNota(int id) { return Local("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {id}).toInt(); }

    // A paid sale of two pizzas, ready to issue.
    std::unique_ptr<TNfeCabecalhoVO> VendaPaga(const QString& numero, const QString& npv = {}) {
        // 2 × 69.90 = 139.80. The 150 paid below leaves 10.20 in change.
        auto venda = NovaVenda(numero, 139.80);
        venda->Npv = npv;
        AdicionaItem(*venda, "101", "PIZZA GRANDE 2 SABORES", 2, 69.90);
        AdicionaPagamento(*venda, 1, 150);
        return venda;
    }
};

TEST_F(EmissaoCFe, VendaEmitidaGravadaNaPropriaLinhaComRecebiveisEPreVenda) {
    PreparaSAT();
    auto venda = VendaPaga("000000123", "7");
    // Created after the sale being issued, so it is the newest row. Its status must stay 0,
    // showing that only the issued sale's row is updated.
    auto posterior = NovaVenda("000000124", 5); // the newest row must stay untouched
    // The receivable is keyed by the sale number without leading zeros ("123" for "000000123"),
    // and must receive the CF-e number.
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO FIN_LANCAMENTO_RECEBER (NUMERO_DOCUMENTO) VALUES ('123')");
    // The pre-sale's ID matches the sale's Npv "7". Issuing must move it from 'P' to 'E'.
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO PRE_VENDA_CABECALHO (ID, SITUACAO) VALUES (7, 'P')");
    QList<int> emitidos;
    int encerradas = 0;
    // Connected before the call, because the counts are checked right after it returns.
    QObject::connect(&GetEmissorFiscal(), &EmissorFiscal::DocumentoEmitido, [&](int n) { emitidos << n; });
    QObject::connect(&GetEmissorFiscal(), &EmissorFiscal::VendaEncerrada, [&] { ++encerradas; });

    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);

    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk) << ambiente.interacao.UltimaMensagem().toStdString();
    // No window means the emitter showed no error or prompt on the way.
    EXPECT_TRUE(ambiente.interacao.janelas.empty()) << ambiente.interacao.UltimaMensagem().toStdString();
    const CFe& cfe = Sat().CFe;
    const int nCFe = cfe.ide.nCFe;
    ASSERT_GT(nCFe, 0);
    EXPECT_EQ(StatusNota(venda->Id), 3);
    EXPECT_EQ(StatusNota(posterior->Id), 0);
    const QVariantList id{venda->Id};
    EXPECT_EQ(Local("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?", id).toString(), cfe.infCFe.Id);
    // 47 characters: the "CFe" prefix followed by the 44-digit key.
    EXPECT_EQ(cfe.infCFe.Id.size(), 47);
    EXPECT_EQ(Local("SELECT CFE FROM NFE_CABECALHO WHERE ID=?", id).toInt(), nCFe);
    // The same number is padded two ways, e.g. nCFe 1 gives NUMERO "000000001" (9 digits) and
    // CODIGO_NUMERICO "00000001" (8 digits).
    EXPECT_EQ(Local("SELECT NUMERO FROM NFE_CABECALHO WHERE ID=?", id).toString(),
              QString::number(nCFe).rightJustified(9, u'0'));
    EXPECT_EQ(Local("SELECT CODIGO_NUMERICO FROM NFE_CABECALHO WHERE ID=?", id).toString(),
              QString::number(nCFe).rightJustified(8, u'0'));
    EXPECT_EQ(Local("SELECT NSERIE FROM NFE_CABECALHO WHERE ID=?", id).toString(), "900004019");
    EXPECT_EQ(Local("SELECT ID_VENDEDOR FROM NFE_CABECALHO WHERE ID=?", id).toInt(), 2);
    EXPECT_EQ(Local("SELECT CONTINGENCIA FROM NFE_CABECALHO WHERE ID=?", id).toString(), "NAO");
    EXPECT_EQ(Local("SELECT CFE FROM FIN_LANCAMENTO_RECEBER WHERE NUMERO_DOCUMENTO='123'").toInt(), nCFe);
    EXPECT_EQ(
        ambiente.Valor(ambiente.Balcao(), "SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID=7").toString(),
        "E");
    EXPECT_EQ(emitidos, QList<int>{nCFe});
    EXPECT_EQ(encerradas, 1);
    // The issued XML is saved under Vendas as "AD" followed by the key.
    EXPECT_TRUE(QFile::exists(ambiente.Pasta() + "Vendas/AD" + cfe.infCFe.Id + ".xml"));

    const QByteArray impresso = Impresso();
    // The receipt prints the key in blocks of four, so the first two blocks appear joined by a
    // single space.
    EXPECT_TRUE(impresso.contains(cfe.Chave().left(4).toLatin1() + ' ' + cfe.Chave().mid(4, 4).toLatin1()));
    EXPECT_TRUE(impresso.contains("TOTAL R$"));
    EXPECT_TRUE(impresso.contains(cfe.DadosQRCode().left(44).toLatin1())); // QR code data
    EXPECT_TRUE(impresso.contains("PIZZA GRANDE 2 SABORES"));
}

// An interrupted sale kept its provisional number, which the device then gives to the next
// sale: the pending one gets a new number (its receivables with it), so no two rows of the series
// share the issued number.
TEST_F(EmissaoCFe, NumeroEmitidoNaoFicaEmDuasVendasDaSerie) {
    PreparaSAT();
    // The interrupted sale already holds number 1, which the device then gives to the paid sale.
    auto interrompida = NovaVenda("000000001", 20);
    auto venda = VendaPaga("000000002");
    ambiente.Executa(ambiente.Local(), "INSERT INTO FIN_LANCAMENTO_RECEBER (NUMERO_DOCUMENTO) VALUES ('1')");
    ambiente.Executa(ambiente.Local(), "INSERT INTO FIN_LANCAMENTO_RECEBER (NUMERO_DOCUMENTO) VALUES ('2')");

    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);

    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk) << ambiente.interacao.UltimaMensagem().toStdString();
    ASSERT_EQ(Sat().CFe.ide.nCFe, 1);
    // The issued sale takes the device's number 1, so exactly one row of series 1 keeps
    // "000000001".
    EXPECT_EQ(Local("SELECT NUMERO FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toString(), "000000001");
    EXPECT_EQ(Local("SELECT COUNT(*) FROM NFE_CABECALHO WHERE SERIE='1' AND NUMERO='000000001'").toInt(), 1);
    // The interrupted row has been given some other number, unique in the table, and is still
    // pending.
    const QString novo = Local("SELECT NUMERO FROM NFE_CABECALHO WHERE ID=?", {interrompida->Id}).toString();
    EXPECT_NE(novo, "000000001");
    EXPECT_EQ(Local("SELECT COUNT(*) FROM NFE_CABECALHO WHERE NUMERO=?", {novo}).toInt(), 1);
    EXPECT_EQ(Local("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {interrompida->Id}).toInt(), 0);
    EXPECT_EQ(Local("SELECT CFE FROM FIN_LANCAMENTO_RECEBER WHERE NUMERO_DOCUMENTO='2'").toInt(), 1);
    // Receivables store the number without zeros, so the new number is converted, e.g. "000000003"
    // to "3". That receivable must remain without a CF-e.
    EXPECT_EQ(Local("SELECT COUNT(*) FROM FIN_LANCAMENTO_RECEBER WHERE NUMERO_DOCUMENTO=? AND CFE IS NULL",
                    {QString::number(novo.toInt())})
                  .toInt(),
              1);
}

TEST_F(EmissaoCFe, RejeicaoDoSATDeixaVendaPendente) {
    PreparaSAT();
    auto venda = NovaVenda("000000050", 139.80);
    AdicionaItem(*venda, "101", "PIZZA GRANDE 2 SABORES", 2, 69.90);
    // A payment of 10 against 139.80, which the emulator rejects with a message starting "6010 -
    // ".
    AdicionaPagamento(*venda, 1, 10); // less than the total

    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);

    EXPECT_FALSE(GetEmissorFiscal().UltimoDocumentoOk);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("6010 - "))
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(StatusNota(venda->Id), 0);
    // A rejected sale keeps its own number and status 0, and nothing reaches the printer.
    EXPECT_EQ(Local("SELECT NUMERO FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toString(), "000000050");
    EXPECT_TRUE(Impresso().isEmpty());
}

// The receipt comes after the record: a printer that fails leaves the CF-e issued and recorded.
TEST_F(EmissaoCFe, FalhaDaImpressoraNaoDesfazAEmissao) {
    // The printer target lies in a folder that does not exist, so writing the receipt fails after
    // the CF-e is recorded.
    Configura("IMPRESSORA", "file:" + ambiente.Pasta() + "nao/existe/cupom.prn");
    PreparaSAT();
    auto venda = VendaPaga("000000009");
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk);
    EXPECT_EQ(StatusNota(venda->Id), 3);
    EXPECT_TRUE(
        ambiente.interacao.UltimaMensagem().startsWith("O CF-e foi emitido, mas o extrato não foi impresso"))
        << ambiente.interacao.UltimaMensagem().toStdString();
}

// One broken-library case: the library path to configure and, optionally, the raw answer the
// defective library returns.
struct CasoBiblioteca {
    const char* nome;
    QString biblioteca;
    const char* resposta; // answer of the broken library; null: none
};

TEST_F(EmissaoCFe, BibliotecaComDefeitoNaoEmiteNada) {
    const QList<CasoBiblioteca> casos{
        {"arquivo inexistente", ambiente.Pasta() + "nao-existe.so", nullptr},
        {"sem EnviarDadosVenda", SATINCOMPLETO_BIBLIOTECA, nullptr},
        {"resposta nula", SATDEFEITUOSO_BIBLIOTECA, nullptr},
        {"resposta vazia", SATDEFEITUOSO_BIBLIOTECA, ""},
        {"lixo", SATDEFEITUOSO_BIBLIOTECA, "\x01\x02 lixo sem campos"},
        {"campos de menos", SATDEFEITUOSO_BIBLIOTECA, "*|06000|0000|Emitido com sucesso"},
        {"base64 inválido", SATDEFEITUOSO_BIBLIOTECA,
         "*|06000|0000|Emitido com sucesso|||@@@não é base64@@@|20250101120000|"
         "CFe35250108723218000186599000040190000011234565|139.80||QQ=="},
    };
    // Each case sets or clears SATDEFEITUOSO_RESPOSTA before configuring the library, so one
    // case's answer cannot leak into the next.
    for (const CasoBiblioteca& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.resposta)
            qputenv("SATDEFEITUOSO_RESPOSTA", caso.resposta);
        else
            qunsetenv("SATDEFEITUOSO_RESPOSTA");
        Configura("BIBLIOTECASAT", caso.biblioteca);
        // Cleared per case so the window check below sees only this case's messages.
        ambiente.interacao.janelas.clear();
        // A new sale each round, all with the same number, since none of the cases may issue it.
        auto venda = VendaPaga("000000077");

        GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);

        // Every case must fail visibly: a window with a non-empty message, status 0 and no key on
        // the row.
        EXPECT_FALSE(GetEmissorFiscal().UltimoDocumentoOk);
        EXPECT_FALSE(ambiente.interacao.janelas.empty());
        EXPECT_FALSE(ambiente.interacao.UltimaMensagem().trimmed().isEmpty());
        EXPECT_EQ(StatusNota(venda->Id), 0);
        EXPECT_EQ(Local("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toString(), "");
        GetEmissorFiscal().ConfiguraSAT(); // leaves the device released for the next case
    }
    // Cleared after the loop so no later test inherits the last answer.
    qunsetenv("SATDEFEITUOSO_RESPOSTA");
    EXPECT_TRUE(Impresso().isEmpty());
}

// A CF-e that cannot be built sends nothing: the device's next number follows the last sale.
TEST_F(EmissaoCFe, FalhaAoGerarNaoEnviaOCFeAnterior) {
    PreparaSAT();
    // A product row that the test expects to make building the CF-e fail with "Ocorreu um erro ao
    // gerar o SAT."
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, GTIN, NOME, CST, CSTPIS) "
                                       "VALUES (901, '555', 'PRODUTO MAL CADASTRADO', '102', 'XX')");
    // A pending pre-sale with ID 0. The third sale has an empty Npv, and the check at the end
    // shows an empty Npv is not taken as pre-sale 0.
    ambiente.Executa(ambiente.Balcao(), "INSERT INTO PRE_VENDA_CABECALHO (ID, SITUACAO) VALUES (0, 'P')");
    auto primeira = VendaPaga("000000001");
    GetEmissorFiscal().ConcluiEncerramentoVenda(*primeira);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk);
    const int primeiroNumero = Sat().CFe.ide.nCFe;

    auto defeituosa = NovaVenda("000000002", 10);
    AdicionaItem(*defeituosa, "555", "PRODUTO MAL CADASTRADO", 1, 10);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*defeituosa);
    EXPECT_FALSE(GetEmissorFiscal().UltimoDocumentoOk);
    ASSERT_FALSE(ambiente.interacao.janelas.empty());
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Erro do sistema");
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Ocorreu um erro ao gerar o SAT.\n\n"));
    // No XML is left behind from the failed build, so nothing of the previous CF-e is sent again.
    EXPECT_TRUE(GetEmissorFiscal().MemoXmlSAT.isEmpty());
    EXPECT_EQ(StatusNota(defeituosa->Id), 0);

    auto terceira = VendaPaga("000000003"); // empty NPV: no pre-sale is touched
    GetEmissorFiscal().ConcluiEncerramentoVenda(*terceira);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk);
    // The failed sale consumed no device number, so the next issued CF-e follows the first
    // directly.
    EXPECT_EQ(Sat().CFe.ide.nCFe, primeiroNumero + 1);
    EXPECT_EQ(
        ambiente.Valor(ambiente.Balcao(), "SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID=0").toString(),
        "P");
}

class EncerramentoVenda : public AmbienteFiscal {
protected:
    void SetUp() override {
        AmbienteFiscal::SetUp();
        Configura("APLICACAO", "OUTRO"); // no document: only the ending
        QFile ini(ambiente.Pasta() + "Balanca.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The scale settings point the drawer port at a file, so the drawer pulse can be read back
        // from gaveta.prn.
        ini.write(QString("[Balanca]\nModelo=ppEscPosEpson\nPorta=file:%1\nVelocidade=9600\nUsa=SIM\n")
                      .arg(Gaveta())
                      .toUtf8());
    }
    QString Gaveta() const { return ambiente.Pasta() + "gaveta.prn"; }
};

TEST_F(EncerramentoVenda, AbreGavetaELimpaEstado) {
    auto venda = NovaVenda("1", 10);
    EmissorFiscal& emissor = GetEmissorFiscal();
    // Every flag is set to a non-default value so the checks below prove that closing the sale
    // resets each one.
    emissor.ContingenciaAtual = "SIM";
    emissor.PreVendasAgrupadas = {"3", "4"};
    emissor.ReprocessandoVendas = true;
    emissor.ReenvioEmLote = "SIM";
    emissor.EmissaoSilenciosa = true;

    emissor.ConcluiEncerramentoVenda(*venda);

    QFile gaveta(Gaveta());
    ASSERT_TRUE(gaveta.open(QIODevice::ReadOnly));
    EXPECT_TRUE(gaveta.readAll().contains("\x1bp")); // ESC p: drawer pulse
    EXPECT_EQ(emissor.ContingenciaAtual, "NAO");
    EXPECT_TRUE(emissor.PreVendasAgrupadas.isEmpty());
    EXPECT_FALSE(emissor.ReprocessandoVendas);
    EXPECT_TRUE(emissor.ReenvioEmLote.isEmpty());
    EXPECT_FALSE(emissor.EmissaoSilenciosa);
    EXPECT_FALSE(ambiente.interacao.statusVisivel);
    // Closing without a document leaves the sale pending.
    EXPECT_EQ(Local("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toInt(), 0);
}

TEST_F(EncerramentoVenda, GavetaFechadaSemPedidoOuEmContingencia) {
    auto venda = NovaVenda("1", 10);
    // With the second argument false the drawer is not opened and no file is created.
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    EXPECT_FALSE(QFile::exists(Gaveta()));
    // Forced contingency also keeps the drawer shut, and closing the sale clears the flag.
    GetEmissorFiscal().ContingenciaForcada = true;
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);
    EXPECT_FALSE(QFile::exists(Gaveta()));
    EXPECT_FALSE(GetEmissorFiscal().ContingenciaForcada);
}

} // namespace
