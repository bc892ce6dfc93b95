/*
 * Tests NFC-e issuing through the local SEFAZ. Each test builds a stored sale, closes it through
 * the fiscal emitter, and then checks several records against each other: the sale's row, its
 * files under Vendas, the XML store, the printout and the list of notes SEFAZ holds. The cases
 * cover an online authorisation, offline issue and a later send, forced offline, a rejection, a
 * lost answer, a lot still processing, crash recovery by key, voiding skipped numbers, and service
 * status. For the crash case, the parent closes its embedded database connections and starts this
 * same executable filtered to the child test. It passes the folder and sale through the
 * environment, then reconnects once the child has ended.
 */
#include "AmbienteFiscal.h"
#include "SefazLocal.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/XMLBanco.h"
#include "persistence/TVornORM.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeituraNFe.h"

#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "persistence/TSessaoUsuario.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

// The demo store issuing NFC-e through the local SEFAZ with an A1 of its authority.
class TransmissaoNFCe : public AmbienteFiscal {
protected:
    // The NFC-e setup is asserted separately so that a fatal failure inside it stops the test
    // before any sale is built.
    void SetUp() override {
        AmbienteFiscal::SetUp();
        ASSERT_NO_FATAL_FAILURE(IniciaNFCe());
    }

    // Each sale gets one item and one payment, both inserted through the ORM so their Ids are set.
    // The number is padded to 9 digits and the numeric code to 8, so sale 5 becomes "000000005"
    // and "00000005". The 9-digit form is the one that appears in the rejection message.
    std::unique_ptr<TNfeCabecalhoVO> Venda(int numero, double valor = 25) {
        auto venda = NovaVenda(QString::number(numero).rightJustified(9, u'0'), valor);
        venda->CodigoNumerico = QString::number(numero).rightJustified(8, u'0');
        venda->ValorTotalProdutos = Currency(valor);
        TNfeDetalheVO& item =
            AdicionaItem(*venda, QStringLiteral("101"), QStringLiteral("PIZZA GRANDE"), 1, valor);
        item.EntraTotal = 1;
        item.CodigoProduto = QStringLiteral("101");
        item.Id = TVornORM::Inserir(item);
        AdicionaPagamento(*venda, 1, valor);
        for (const auto& pagamento : venda->ListaNfeFormaPagamentoVO)
            pagamento->Id = TVornORM::Inserir(*pagamento);
        return venda;
    }

    // Every close here passes false; the recovery cases set VendaRecuperada on the emitter before
    // calling it.
    void Emite(TNfeCabecalhoVO& venda) { GetEmissorFiscal().ConcluiEncerramentoVenda(venda, false); }

    // The column name is spliced into the SQL text, so only literal names from these tests belong
    // here. The id is bound as a parameter.
    QVariant Coluna(const char* coluna, int id) {
        return Local(QStringLiteral("SELECT %1 FROM NFE_CABECALHO WHERE ID=?").arg(QLatin1String(coluna)),
                     {id});
    }
    // Counts the send sessions still open. Every settled path must bring this back to 0, and a
    // crash in mid-send leaves 1.
    int Sessoes() { return Local(QStringLiteral("SELECT COUNT(*) FROM NFCE_SESSAO_FISCAL")).toInt(); }
    // Returns an empty array when the file is missing, so an isEmpty check also asserts that the
    // file does not exist.
    QByteArray ArquivoVendas(const QString& nome) {
        QFile f(ambiente.Pasta() + QStringLiteral("Vendas/") + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file is saved straight away so that the next read of the parameters, in this process or
    // in a child, sees the new value.
    void Param(const QString& secao, const QString& chave, const QString& valor) {
        ArquivoIni param(ambiente.Pasta() + QStringLiteral("PARAM.ini"));
        param.EscreveTexto(secao, chave, valor);
        param.Salva();
    }
};

// Sale 1 is issued online. An older row carrying the same number in series 2 must keep status 0
// and CFE 0, so the update of the issued sale must not match on the number alone.
TEST_F(TransmissaoNFCe, AutorizadaRegistraArquivosBancoDeXmlEImprime) {
    // a row of another series with the same number must stay as it is
    auto outra = NovaVenda(QStringLiteral("000000001"), 5);
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_CABECALHO SET SERIE='2' WHERE ID=?"),
                     {outra->Id});
    auto venda = Venda(1);
    Emite(*venda);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();

    const QString chave = Coluna("CHAVECFE", venda->Id).toString();
    ASSERT_EQ(sefaz->Autorizadas(), QStringList{chave});
    EXPECT_EQ(Coluna("STATUS_NOTA", venda->Id).toInt(), 3);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Coluna("CFE", venda->Id).toInt(), 1);
    const QString protocolo = Coluna("COMPRA_PEDIDO", venda->Id).toString();
    EXPECT_EQ(protocolo.size(), 15);
    EXPECT_EQ(Coluna("CHAVEACESSO", venda->Id).toString(), chave);
    // Character 34 of the 44-digit access key is the emission type. It is 1 for this online note
    // and 9 for the offline one in the next test.
    EXPECT_EQ(chave.mid(34, 1), "1");
    EXPECT_EQ(Sessoes(), 0);
    EXPECT_EQ(Coluna("STATUS_NOTA", outra->Id).toInt(), 0);
    EXPECT_EQ(Coluna("CFE", outra->Id).toInt(), 0);

    const LeituraNFe::Processado proc =
        LeituraNFe::LeNfeProc(ArquivoVendas(chave + QStringLiteral("-procNfe.xml")));
    EXPECT_EQ(proc.Protocolo.nProt, protocolo);
    EXPECT_EQ(proc.Protocolo.chNFe, chave);
    EXPECT_EQ(LeituraNFe::LeNfeProc(XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfce)).Protocolo.nProt,
              protocolo);
    // The copy in the server folder uses the suffix "-ProcNfe.xml", spelled differently from the
    // one under Vendas.
    EXPECT_TRUE(QFile::exists(XMLBanco::PastaServidor() + QStringLiteral("NFCe/XmlsEmitidos/") + chave +
                              QStringLiteral("-ProcNfe.xml")));
    const QString impresso = QString::fromLatin1(Impresso());
    EXPECT_TRUE(impresso.contains(protocolo)) << impresso.toStdString();
    EXPECT_FALSE(impresso.contains(QStringLiteral("CONTING")));
}

// SEFAZ out of reach: the sale is issued offline at once (one send, no loop), printed as such,
// and sent later with the same key.
TEST_F(TransmissaoNFCe, SemSefazEmiteOfflineEEnviaDepois) {
    // With SEFAZ stopped, the close must fall to offline issue at once rather than retry.
    sefaz->Para();
    auto venda = Venda(2);
    Emite(*venda);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    const QString chave = Coluna("CHAVECFE", venda->Id).toString();
    EXPECT_EQ(chave.mid(34, 1), "9");
    EXPECT_EQ(Coluna("STATUS_NOTA", venda->Id).toInt(), 3);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "SIM");
    EXPECT_TRUE(Coluna("COMPRA_PEDIDO", venda->Id).toString().isEmpty());
    EXPECT_EQ(Sessoes(), 0);
    EXPECT_TRUE(QString::fromLatin1(Impresso()).contains(QStringLiteral("CONTING")));
    // The offline note is now waiting to be sent, which is what makes the later send below
    // possible.
    EXPECT_TRUE(SefazNFCe::ExisteContingenciaPendente());

    // The next sale tries online again: a 999 answer is a failure of communication, once.
    QString erro;
    ASSERT_TRUE(sefaz->Inicia(&erro)) << erro.toStdString();
    // Two 999 faults are queued. If the emitter retried, it would use up both of them, so a single
    // line left in controle.txt proves it sent only once.
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 erro 999 Erro inesperado"),
                   QStringLiteral("NFeAutorizacao4 erro 999 Erro inesperado")});
    auto seguinte = Venda(3);
    Emite(*seguinte);
    EXPECT_EQ(Coluna("CONTINGENCIA", seguinte->Id).toString(), "SIM");
    // Checks that the local database still answers queries after the failed send.
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT 1 FROM RDB$DATABASE").toInt(), 1);
    {
        QFile controle(sefaz->PastaEstado() + QStringLiteral("controle.txt"));
        ASSERT_TRUE(controle.open(QIODevice::ReadOnly));
        EXPECT_EQ(controle.readAll().trimmed().count('\n'), 0); // one line left: one send
    }
    sefaz->Falhas({});

    // The offline XML is read before the resend so that it can be compared with the document SEFAZ
    // authorises.
    const QByteArray impressa = ArquivoVendas(chave + QStringLiteral("-nfe.xml"));
    auto pendente = VendaFiscal::CarregaVenda(venda->Id);
    // With VendaRecuperada set, the same close sends the offline note already on file. The key
    // stays the same, CONTINGENCIA turns to NAO, and a protocol is recorded.
    GetEmissorFiscal().VendaRecuperada = true;
    Emite(*pendente);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Coluna("CHAVECFE", venda->Id).toString(), chave);
    EXPECT_EQ(Coluna("COMPRA_PEDIDO", venda->Id).toString().size(), 15);
    EXPECT_TRUE(sefaz->Autorizadas().contains(chave));
    // the note sent is the one printed
    EXPECT_EQ(LeituraNFe::LeNfeProc(ArquivoVendas(chave + QStringLiteral("-procNfe.xml"))).Documento,
              Sefaz::SemDeclaracao(impressa));
}

TEST_F(TransmissaoNFCe, OfflineForcadoNaoEnviaNemAsPendentes) {
    // OFFLINE=SIM in the CONFIGURA section forces contingency. Both the first close and the
    // recovery close then stay offline, and SEFAZ authorises nothing.
    Param(QStringLiteral("CONFIGURA"), QStringLiteral("OFFLINE"), QStringLiteral("SIM"));
    EXPECT_TRUE(SefazNFCe::ContingenciaObrigatoria());
    auto venda = Venda(4);
    Emite(*venda);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "SIM");
    auto pendente = VendaFiscal::CarregaVenda(venda->Id);
    GetEmissorFiscal().VendaRecuperada = true;
    Emite(*pendente);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "SIM");
    EXPECT_TRUE(sefaz->Autorizadas().isEmpty());
    EXPECT_FALSE(SefazNFCe::ExisteContingenciaPendente()); // nothing is sent while forced

    // Clearing the parameter ends the forced mode, and the note issued while forced then shows up
    // as pending.
    Param(QStringLiteral("CONFIGURA"), QStringLiteral("OFFLINE"), QString());
    EXPECT_FALSE(SefazNFCe::ContingenciaObrigatoria()); // desabilita.txt: no internet check
    EXPECT_TRUE(SefazNFCe::ExisteContingenciaPendente());
}

TEST_F(TransmissaoNFCe, RejeicaoMostraOItemENaoEmite) {
    // A 778 rejection is queued. The sale is linked to pre-sale 7, which starts with status 'P' in
    // the counter database.
    sefaz->Falhas({QStringLiteral("rejeita 778 Rejeicao: Informado NCM inexistente [1]")});
    ambiente.Executa(ambiente.Balcao(),
                     QStringLiteral("INSERT INTO PRE_VENDA_CABECALHO (ID, SITUACAO) VALUES (7, 'P')"));
    auto venda = Venda(5);
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_CABECALHO SET NPV='7' WHERE ID=?"),
                     {venda->Id});
    venda->Npv = QStringLiteral("7");
    Emite(*venda);
    // On the rejection, the pre-sale moves to 'C'. The sale keeps status 0 and stays online, and
    // no send session remains open.
    EXPECT_EQ(
        ambiente
            .Valor(ambiente.Balcao(), QStringLiteral("SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID=7"))
            .toString(),
        "C");
    EXPECT_FALSE(GetEmissorFiscal().UltimoDocumentoOk);
    EXPECT_EQ(Coluna("STATUS_NOTA", venda->Id).toInt(), 0);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Sessoes(), 0);
    const QString m = ambiente.interacao.UltimaMensagem();
    // The message starts with the padded sale number and the rejection, and it names the item
    // description so that its taxation can be checked.
    EXPECT_TRUE(m.startsWith(QStringLiteral("Cupom Nº 000000005\r\n778 - Rejeicao"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Descricao: PIZZA GRANDE"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Favor Confirmar estas Tributações Indevidas")));
}

// The note authorised but the answer lost: the sale goes offline under another key, and its
// later send recovers the key SEFAZ authorised (539); the number is authorised once.
TEST_F(TransmissaoNFCe, RespostaPerdidaRecuperaAChaveAutorizada) {
    // This fault authorises the note and then drops the connection. The emitter therefore never
    // sees the answer and reissues offline, which changes the emission-type character and so the
    // key.
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 autoriza-e-derruba")});
    auto venda = Venda(6);
    Emite(*venda);
    ASSERT_EQ(sefaz->Autorizadas().size(), 1);
    const QString autorizada = sefaz->Autorizadas().first();
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "SIM");
    EXPECT_NE(Coluna("CHAVECFE", venda->Id).toString(), autorizada);

    auto pendente = VendaFiscal::CarregaVenda(venda->Id);
    GetEmissorFiscal().VendaRecuperada = true;
    // The recovery send of the offline note must end up holding SEFAZ's earlier key and protocol.
    // SEFAZ still lists exactly one authorisation.
    Emite(*pendente);
    EXPECT_EQ(Coluna("CHAVECFE", venda->Id).toString(), autorizada)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Coluna("COMPRA_PEDIDO", venda->Id).toString().size(), 15);
    EXPECT_EQ(sefaz->Autorizadas(), QStringList{autorizada});
    EXPECT_FALSE(ArquivoVendas(autorizada + QStringLiteral("-procNfe.xml")).isEmpty());
}

TEST_F(TransmissaoNFCe, LoteEmProcessamentoConsultaERegistra) {
    // When the send answers that the lot is still processing, the emitter must fetch the result
    // within the same close and record the online authorisation.
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 lote-em-processamento")});
    auto venda = Venda(7);
    Emite(*venda);
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Coluna("CHAVECFE", venda->Id).toString(), sefaz->Autorizadas().value(0));
}

// A send a crash left without its answer is settled by the key: recorded when SEFAZ has it,
// left to send again when it does not.
TEST_F(TransmissaoNFCe, EnvioInterrompidoRecuperadoPelaChave) {
    EmissorFiscal& emissor = GetEmissorFiscal();
    ASSERT_TRUE(emissor.ConfiguraSAT());
    // Both sales are taken by hand to the state a crash leaves: key and XML generated, and a
    // session recorded. Sale 8 is then authorised directly through the client, so SEFAZ holds it
    // while its row knows nothing. Sale 9 is never sent.
    auto enviada = Venda(8);
    emissor.GeraChaveNFCe(*enviada);
    ASSERT_TRUE(emissor.GerarXmlNfce(*enviada)) << ambiente.interacao.UltimaMensagem().toStdString();
    VendaFiscal::RegistraSessao(enviada->Id, 8, QStringLiteral("NFCE"));
    {
        // The block confines the connection to this single direct send.
        const auto conexao = SefazNFCe::Conecta(emissor.Configuracao());
        ASSERT_TRUE(conexao->Cliente->Autoriza(emissor.MemoXmlNfce, 1).Autorizada());
    }
    auto perdida = Venda(9);
    emissor.GeraChaveNFCe(*perdida);
    ASSERT_TRUE(emissor.GerarXmlNfce(*perdida));
    VendaFiscal::RegistraSessao(perdida->Id, 9, QStringLiteral("NFCE"));

    // Recovery settles each open session by its key. Sale 8 is recorded with status 3, a
    // 15-character protocol and its procNfe file. Sale 9 is left at 0 so it can be sent again, and
    // both sessions are cleared.
    EXPECT_TRUE(emissor.RecuperaNFCePendentes());
    EXPECT_EQ(Sessoes(), 0);
    EXPECT_EQ(Coluna("STATUS_NOTA", enviada->Id).toInt(), 3);
    EXPECT_EQ(Coluna("COMPRA_PEDIDO", enviada->Id).toString().size(), 15);
    EXPECT_FALSE(
        ArquivoVendas(Coluna("CHAVECFE", enviada->Id).toString() + QStringLiteral("-procNfe.xml")).isEmpty());
    EXPECT_EQ(Coluna("STATUS_NOTA", perdida->Id).toInt(), 0);

    // the SAT recovery does not take NFC-e sends for its own
    VendaFiscal::RegistraSessao(perdida->Id, 9, QStringLiteral("NFCE"));
    EXPECT_TRUE(VendaFiscal::SessoesPendentes().isEmpty());
}

TEST_F(TransmissaoNFCe, InutilizaNumerosPuladosERemoveVendasSemNumero) {
    // Numbers 10 and 12 are issued for real, 14 waits unissued, and 15 is marked as issued. That
    // leaves 11 and 13 as the gaps to void.
    for (int n : {10, 12}) {
        auto v = Venda(n);
        Emite(*v);
        ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
            << ambiente.interacao.UltimaMensagem().toStdString();
    }
    // 14 is held by a sale still waiting: never voided; 15 closes the range
    auto esperando = Venda(14);
    auto ultima = Venda(15);
    ambiente.Executa(
        ambiente.Local(),
        QStringLiteral("UPDATE NFE_CABECALHO SET CFE=15,STATUS_NOTA=3,DATA_HORA_EMISSAO=? WHERE ID=?"),
        {QDateTime::currentDateTime(), ultima->Id});
    // two sales that never got a number: one abandoned before payment, one paid and waiting
    // under "Rejeitados" to be issued again
    auto semNumero = Venda(16);
    auto pagaSemNumero = Venda(17);
    for (const auto* venda : {semNumero.get(), pagaSemNumero.get()})
        ambiente.Executa(ambiente.Local(),
                         QStringLiteral("UPDATE NFE_CABECALHO SET DATA_HORA_EMISSAO=? WHERE ID=?"),
                         {QDateTime::currentDateTime(), venda->Id});
    // Removing the payment turns sale 16 into one abandoned before payment. Voiding deletes that
    // sale and its items, but keeps sale 17, which was paid, together with its payment.
    ambiente.Executa(ambiente.Local(),
                     QStringLiteral("DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=?"),
                     {semNumero->Id});

    InutilizacaoNFCe::InutilizaNumeracao(false);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Verificação concluída com sucesso"));
    EXPECT_EQ(Local(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")).toInt(), 2); // 11 and 13
    EXPECT_EQ(Local(QStringLiteral("SELECT CODMOTIVO FROM TBINUTILIZADOS WHERE NINICIAL=11")).toString(),
              "102");
    const QString id = Local(QStringLiteral("SELECT CHAVE FROM TBINUTILIZADOS WHERE NINICIAL=11")).toString();
    // The stored id is the one the file name prefixes with "ID".
    EXPECT_EQ(id.size(), 41);
    EXPECT_EQ(sefaz->Inutilizadas().size(), 2);
    EXPECT_TRUE(QFile::exists(ambiente.Pasta() + QStringLiteral("Vendas/Inutilizadas/ID") + id +
                              QStringLiteral("-Inu.xml")));
    EXPECT_FALSE(XMLBanco::LeXMLBanco(id, XMLBanco::Tipo::tpInutilizacao).isEmpty());
    EXPECT_EQ(Local(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {semNumero->Id}).toInt(),
              0);
    EXPECT_EQ(
        Local(QStringLiteral("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?"), {semNumero->Id})
            .toInt(),
        0);
    EXPECT_EQ(Local(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {esperando->Id}).toInt(),
              1);
    EXPECT_EQ(Local(QStringLiteral("SELECT COUNT(*) FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=?"),
                    {pagaSemNumero->Id})
                  .toInt(),
              1);

    // voided at SEFAZ before but not here (563): recorded all the same, and not asked again
    ambiente.Executa(ambiente.Local(), QStringLiteral("DELETE FROM TBINUTILIZADOS WHERE NINICIAL=13"));
    // The second run finds 13 missing locally again. When SEFAZ answers that it was already
    // voided, the run records it with this motive, and the count of 2 shows that nothing else was
    // added.
    InutilizacaoNFCe::InutilizaNumeracao(false);
    EXPECT_EQ(Local(QStringLiteral("SELECT MOTIVO FROM TBINUTILIZADOS WHERE NINICIAL=13")).toString(),
              QStringLiteral("Inutilização de numero homologado"));
    EXPECT_EQ(Local(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")).toInt(), 2);
}

// The checkout that dies: this program started again on the parent's installation, issuing
// one stored sale; the parent kills it while SEFAZ's answer is on its way.
TEST(TransmissaoNFCeFilho, EmiteAVendaDoPai) {
    // The variable is set only by the parent test below. When run on its own, this test skips.
    const QString pasta = qEnvironmentVariable("PDV_FILHO_NFCE_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só roda como processo filho do teste de envio interrompido";
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    relogio.Define(QDateTime::currentDateTime());
    Contexto contexto(pasta, interacao, relogio);
    EntraNoCaixaDoPai();
    auto venda = VendaFiscal::CarregaVenda(qEnvironmentVariableIntValue("PDV_FILHO_NFCE_VENDA"));
    ASSERT_NE(venda, nullptr);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    // The parent is meant to kill this process while SEFAZ's delayed answer is pending, so
    // returning from the close at all is a failure.
    ADD_FAILURE() << "a emissão terminou antes de o processo ser encerrado: "
                  << interacao.UltimaMensagem().toStdString();
}

// SIGKILL after SEFAZ authorised the note and before its answer was recorded: the next start
// records it from SEFAZ by its key; nothing is authorised twice.
TEST_F(TransmissaoNFCe, MortoDuranteOEnvioRegistradoAoReiniciar) {
    auto venda = Venda(30);
    // The child's response wait is raised to 60 s so that it is still waiting when SEFAZ, delayed
    // by 30 s, records the authorisation. It is restored to 1500 ms afterwards for the recovery.
    Param(QStringLiteral("SEFAZ"), QStringLiteral("TempoResposta"), QStringLiteral("60000"));
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 atraso 30000")});
    FDataModuleConexao().Conexao().close(); // the embedded engine: one process at a time
    FDataModuleConexao().ConexaoBalcao().close();
    QProcessEnvironment ambienteFilho = QProcessEnvironment::systemEnvironment();
    ambienteFilho.insert(QStringLiteral("PDV_FILHO_NFCE_PASTA"), ambiente.Pasta());
    ambienteFilho.insert(QStringLiteral("PDV_FILHO_NFCE_VENDA"), QString::number(venda->Id));
    QProcess filho;
    filho.setProcessEnvironment(ambienteFilho);
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TransmissaoNFCeFilho.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    // The parent polls every 20 ms until SEFAZ lists an authorisation, the child exits by itself,
    // or 60 s pass. It kills the child only if the child is still running, so the kill lands
    // between SEFAZ's authorisation and the child recording it.
    const QDeadlineTimer prazo(60000);
    while (sefaz->Autorizadas().isEmpty() && filho.state() == QProcess::Running && !prazo.hasExpired())
        QThread::msleep(20);
    const bool vivo = filho.state() == QProcess::Running;
    if (vivo)
        ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
    EXPECT_TRUE(filho.waitForFinished(10000));
    ASSERT_TRUE(vivo) << "o filho terminou antes de a SEFAZ autorizar";
    // The parent reconnects only after the child has ended, because the embedded engine must not
    // be opened by both at once.
    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    Param(QStringLiteral("SEFAZ"), QStringLiteral("TempoResposta"), QStringLiteral("1500"));

    ASSERT_EQ(sefaz->Autorizadas().size(), 1);
    const QString chave = sefaz->Autorizadas().first();
    // This is the state the kill leaves: the row is at 0, one session is open, and the signed
    // -nfe.xml exists but there is no procNfe file.
    EXPECT_EQ(Coluna("STATUS_NOTA", venda->Id).toInt(), 0);
    EXPECT_EQ(Sessoes(), 1);
    EXPECT_FALSE(ArquivoVendas(chave + QStringLiteral("-nfe.xml")).isEmpty());
    EXPECT_TRUE(ArquivoVendas(chave + QStringLiteral("-procNfe.xml")).isEmpty());

    // Configuring the emitter at start-up settles the interrupted send by its key. It shows the
    // interruption message exactly once.
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Coluna("STATUS_NOTA", venda->Id).toInt(), 3);
    EXPECT_EQ(Coluna("CHAVECFE", venda->Id).toString(), chave);
    EXPECT_EQ(Coluna("CONTINGENCIA", venda->Id).toString(), "NAO");
    EXPECT_EQ(Coluna("COMPRA_PEDIDO", venda->Id).toString().size(), 15);
    EXPECT_EQ(Sessoes(), 0);
    EXPECT_EQ(LeituraNFe::LeNfeProc(ArquivoVendas(chave + QStringLiteral("-procNfe.xml"))).Protocolo.chNFe,
              chave);
    EXPECT_EQ(ambiente.interacao.Mensagens().filter(QStringLiteral("antes de uma interrupção")).size(), 1);

    // The sale closed again is already authorised: nothing is sent; the next one gets its own number.
    auto mesma = VendaFiscal::CarregaVenda(venda->Id);
    // A rejection is queued as a tripwire. If closing the sale again sent anything, this fault
    // would be consumed, so finding "rejeita" still in controle.txt proves that nothing was sent.
    sefaz->Falhas({QStringLiteral("NFeAutorizacao4 rejeita 999 enviada de novo")});
    GetEmissorFiscal().ConcluiEncerramentoVenda(*mesma, false);
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk);
    QFile controle(sefaz->PastaEstado() + QStringLiteral("controle.txt"));
    ASSERT_TRUE(controle.open(QIODevice::ReadOnly));
    EXPECT_TRUE(controle.readAll().contains("rejeita")); // not asked
    sefaz->Falhas({});
    // The next sale must get a new number and its own authorisation, which brings the total to 2.
    auto seguinte = Venda(31);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*seguinte, false);
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(sefaz->Autorizadas().size(), 2);
}

TEST_F(TransmissaoNFCe, StatusDoServico) {
    // Code 107 gives a message with no error flag set. Code 108 gives a message starting with its
    // motive and sets the flag through the bool reference.
    EXPECT_EQ(SefazNFCe::StatusServico(), QStringLiteral("Status Serviço\r\nServiço em Operação\r\n"));
    bool erro = true;
    Sefaz::Retorno r = SefazNFCe::ConsultaStatus();
    EXPECT_EQ(SefazNFCe::MensagemStatusConfiguracao(&r, erro),
              QStringLiteral("Código:107\rMensagem: Serviço em Operação\rTempo médio: 1 segundo(s)"));
    EXPECT_FALSE(erro);
    sefaz->Falhas({QStringLiteral("status 108")});
    r = SefazNFCe::ConsultaStatus();
    EXPECT_TRUE(SefazNFCe::MensagemStatusConfiguracao(&r, erro).startsWith(
        QStringLiteral("Código:108\rMotivo: Serviço Paralisado Momentaneamente")));
    EXPECT_TRUE(erro);
    // With SEFAZ stopped, ConsultaStatus throws ErroSefaz flagged as a communication error. A null
    // Retorno produces the fixed "unavailable" message.
    sefaz->Para();
    try {
        SefazNFCe::ConsultaStatus();
        ADD_FAILURE() << "sem erro com a SEFAZ parada";
    } catch (const Sefaz::ErroSefaz& e) {
        EXPECT_TRUE(e.Comunicacao());
    }
    EXPECT_EQ(SefazNFCe::MensagemStatusConfiguracao(nullptr, erro),
              QStringLiteral("Webservice indisponível e retorno em branco, tente novamente!"));
}

// A non-zero cStat of 204, 539 or 225 keeps a message from counting as a communication failure,
// even when the message text reads like a timeout. With cStat 0, timeouts, HTTP 500 and 503, and a
// 999 rejection all count as failures.
TEST(TransmissaoNFCeRegras, FalhaDeComunicacaoPelaMensagem) {
    struct Caso {
        const char* mensagem;
        int cStat;
        bool falha;
    } casos[] = {
        {"12002 - Tempo esgotado", 0, true},
        {"12002 - Tempo esgotado", 204, false}, // a duplicate, not a failure
        {"HTTP: 500 - erro", 0, true},
        {"HTTP: 503 - indisponível", 0, true},
        {"12029 - recusada", 539, false},
        {"225 - Rejeição: Falha no Schema", 225, false},
        {"Rejeição: 999 erro", 0, true},
    };
    // Each row's message is streamed into its failure output, so a wrong case names itself.
    for (const Caso& c : casos)
        EXPECT_EQ(SefazNFCe::FalhaComunicacao(QString::fromUtf8(c.mensagem), c.cStat), c.falha) << c.mensagem;
}

} // namespace
