/*
 * Tests cancelling, voiding and reprinting NFC-e against a local SEFAZ started for each test. The
 * fixture runs the cash-screen setup of VendasCaixa and then IniciaNFCe, so the SEFAZ, the
 * certificate and the XML database are ready before any test body runs. NotaEmitida issues a note
 * through the fiscal emitter and returns its row Id. The tests then drive CancelaVenda on the
 * checkout, CancelamentoVenda::CancelaNFCe directly, or TFListaVendas actions. They check the
 * local rows, the CANCELADOS and TBINUTILIZADOS tables, the XML store, the printer file and what
 * the local SEFAZ received. Answers to confirmations, text prompts and dialogs are queued on
 * ambiente.interacao before each call.
 */
#include "VendasCaixa.h"

#include "InteracaoRoteirizada.h"
#include "SefazLocal.h"
#include "checkout/TFSenhaDiaria.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/TFListaVendas.h"
#include "fiscal/XMLBanco.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"
#include "platform/nfe/LeituraNFe.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The sale screen idle on an open cash session of a store issuing NFC-e through the local SEFAZ.
class CancelaNFCe : public VendasCaixa {
protected:
    void SetUp() override {
        VendasCaixa::SetUp();
        // IniciaNFCe asserts inside a helper; ASSERT_NO_FATAL_FAILURE carries that failure out, so
        // SetUp stops instead of running a test with no SEFAZ.
        ASSERT_NO_FATAL_FAILURE(IniciaNFCe());
    }

    // An NFC-e authorised in cash session 1; gives the sale's ID.
    int NotaEmitida(int numero) {
        // The number is padded to 9 digits and the numeric code to 8, e.g. 1 gives 000000001 and
        // 00000001.
        auto venda = NovaVenda(QString::number(numero).rightJustified(9, u'0'), 25);
        venda->IdNfceMovimento = 1;
        venda->CodigoNumerico = QString::number(numero).rightJustified(8, u'0');
        venda->ValorTotalProdutos = Currency(25);
        TNfeDetalheVO& item =
            AdicionaItem(*venda, QStringLiteral("101"), QStringLiteral("PIZZA GRANDE"), 1, 25);
        // The item and each payment are inserted here, because AdicionaItem and AdicionaPagamento
        // only fill the lists; the inserted Ids are written back before issuing.
        item.EntraTotal = 1;
        item.CodigoProduto = QStringLiteral("101");
        item.Id = TVornORM::Inserir(item);
        AdicionaPagamento(*venda, 1, 25);
        for (const auto& pagamento : venda->ListaNfeFormaPagamentoVO)
            pagamento->Id = TVornORM::Inserir(*pagamento);
        // Issues the note through the emitter; success is read from UltimoDocumentoOk, and the
        // interaction messages explain any failure.
        GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
        EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
            << ambiente.interacao.Mensagens().join(" | ").toStdString();
        // After issuing, the stored row's session is set to 1, whatever the issue wrote into it.
        ambiente.Executa(ambiente.Local(),
                         QStringLiteral("UPDATE NFE_CABECALHO SET ID_NFCE_MOVIMENTO=1 WHERE ID=?"),
                         {venda->Id});
        return venda->Id;
    }
    QVariant Coluna(const char* coluna, int id) {
        // The column name is pasted into the SQL, so callers pass only literal column names.
        return Local(QStringLiteral("SELECT %1 FROM NFE_CABECALHO WHERE ID=?").arg(QLatin1String(coluna)),
                     {id});
    }
    int Cancelados() { return Conta(QStringLiteral("SELECT COUNT(*) FROM CANCELADOS")); }
    // What the printer receives while `acao` runs.
    QByteArray ImpressoPor(const std::function<void()>& acao) {
        // The file is removed first, so the result holds only what acao printed and is empty when
        // it printed nothing.
        QFile::remove(ArquivoImpressora());
        acao();
        return Impresso();
    }
    void EsvaziaBancoXML() {
        {
            QSqlDatabase xml =
                QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("EsvaziaXML"));
            BancoFirebird::Atribui(xml, LocalBanco::DeTexto(FDataModuleConexao().LocalBancoXML()),
                                   FDataModuleConexao().SenhaBanco());
            ASSERT_TRUE(xml.open()) << xml.lastError().text().toStdString();
            QSqlQuery q(xml);
            // Deletes every stored XML, so later reads must fall back to the files or fail.
            EXPECT_TRUE(q.exec(QStringLiteral("DELETE FROM TBXML")));
            xml.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("EsvaziaXML"));
    }
    // The list on `filtro` with its first row selected.
    std::unique_ptr<TFListaVendas> Lista(TFListaVendas::Filtro filtro) {
        // The list opens over the fixture's checkout; the filter must show exactly one row, which
        // becomes the selection used by ExecutaEntrada.
        auto lista = std::make_unique<TFListaVendas>(caixa.get());
        lista->FormShow();
        lista->DefineFiltro(filtro);
        EXPECT_EQ(lista->Vendas.rowCount(), 1);
        lista->LinhaSelecionada = 0;
        return lista;
    }
};

TEST_F(CancelaNFCe, CupomAnteriorCanceladoNaSefazUmaSoVez) {
    const int id = NotaEmitida(1);
    const QString chave = Coluna("CHAVECFE", id).toString();
    // One true answer for the confirmation that CancelaVenda asks.
    ambiente.interacao.respostas = {true};

    CancelaVenda(*caixa);

    // STATUS_NOTA 1 marks a cancelled note; issued notes read 3 in the other tests.
    ASSERT_EQ(Coluna("STATUS_NOTA", id).toInt(), 1)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(sefaz->Canceladas(), QStringList{chave});
    EXPECT_EQ(Coluna("CHAVECFECANC", id).toString(), chave);
    const QString protocolo = Coluna("PROTCANC", id).toString();
    // The event protocol must have 15 characters.
    EXPECT_EQ(protocolo.size(), 15);
    // Exactly one CANCELADOS row for COO 1, not yet sent.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM CANCELADOS WHERE COO=1 AND ENVIADO='N'")), 1);
    const QByteArray evento = XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfceCanc);
    // The stored event XML must carry the same protocol as the row.
    EXPECT_EQ(LeituraNFe::LeProcEventoNFe(evento).Protocolo.nProt, protocolo);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith(QStringLiteral("135 - ")))
        << ambiente.interacao.UltimaMensagem().toStdString();
    // The cash session stays open after a previous note is cancelled.
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);

    // the same document again: refused here, nothing sent or recorded twice
    ambiente.interacao.respostas = {true};
    CancelaVenda(*caixa);
    // Still one row, so the refusal happens before anything is written.
    EXPECT_EQ(Cancelados(), 1);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(QStringLiteral("já está cancelado")))
        << ambiente.interacao.UltimaMensagem().toStdString();
}

// SEFAZ refusing the event, SEFAZ out of reach, and an offline note not sent yet: the operator
// is told why and nothing is recorded.
TEST_F(CancelaNFCe, RecusaOuFalhaNaoRegistraNada) {
    const int id = NotaEmitida(1);
    const QString chave = Coluna("CHAVECFE", id).toString();
    // The authorised protocol is saved so the second case can restore it after the first case
    // changes it.
    const QString protocolo = Coluna("COMPRA_PEDIDO", id).toString();
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString mensagem;
    };
    // The cases run in order on the same note and build on each other: the second restores the
    // protocol the first changed and stops the SEFAZ, and the third restarts it before marking the
    // note as contingency, so reordering them changes what each one tests.
    const std::vector<Caso> casos = {
        {"protocolo divergente",
         [&] {
             ambiente.Executa(
                 ambiente.Local(),
                 QStringLiteral("UPDATE NFE_CABECALHO SET COMPRA_PEDIDO='135000000000001' WHERE ID=?"), {id});
         },
         QStringLiteral("Codigo: 222")},
        {"sem comunicação",
         [&] {
             ambiente.Executa(ambiente.Local(),
                              QStringLiteral("UPDATE NFE_CABECALHO SET COMPRA_PEDIDO=? WHERE ID=?"),
                              {protocolo, id});
             sefaz->Para();
         },
         QStringLiteral("Falha de comunicação com a SEFAZ")},
        {"contingência não transmitida",
         [&] {
             // An ASSERT in a lambda returns only from the lambda.
             ASSERT_TRUE(sefaz->Inicia());
             ambiente.Executa(ambiente.Local(),
                              QStringLiteral("UPDATE NFE_CABECALHO SET CONTINGENCIA='SIM' WHERE ID=?"), {id});
         },
         QStringLiteral("contingência")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        // Calls the cancellation directly, skipping the checkout's confirmation.
        EXPECT_FALSE(CancelamentoVenda::CancelaNFCe(id));
        EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(caso.mensagem))
            << ambiente.interacao.UltimaMensagem().toStdString();
        // After each refusal the note is still issued (3), with no cancel protocol, no CANCELADOS
        // row and no stored event.
        EXPECT_EQ(Coluna("STATUS_NOTA", id).toInt(), 3);
        EXPECT_TRUE(Coluna("PROTCANC", id).toString().isEmpty());
        EXPECT_EQ(Cancelados(), 0);
        EXPECT_TRUE(XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfceCanc).isEmpty());
    }
    // No case reached the SEFAZ's record of cancellations.
    EXPECT_TRUE(sefaz->Canceladas().isEmpty());
}

// "Cancelar" of the list on an issued NFC-e: the same event, and every checkout told that the
// products changed.
TEST_F(CancelaNFCe, ListaCancelaANotaSelecionada) {
    const int id = NotaEmitida(1);
    TFListaVendas lista(caixa.get());
    lista.FormShow();
    lista.DefineFiltro(TFListaVendas::Emitidas);
    ASSERT_EQ(lista.Vendas.rowCount(), 1);
    lista.LinhaSelecionada = 0;

    // Runs the list's Cancelar action on the selected row.
    lista.ExecutaEntrada(TFListaVendas::Cancelar);

    EXPECT_EQ(Coluna("STATUS_NOTA", id).toInt(), 1)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(sefaz->Canceladas().size(), 1);
    EXPECT_EQ(Cancelados(), 1);
    EXPECT_TRUE(ambiente.interacao.Mensagens().contains(QStringLiteral("Cancelamento Efetuado com Sucesso")))
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    // The cancelled note drops out of the Emitidas filter.
    EXPECT_EQ(lista.Vendas.rowCount(), 0);
}

// Voiding one number from the list: the sale left with that number and no document goes with
// its items; an issued document with the same NUMERO stays; the number is voided only once and
// an issued number is never voided.
TEST_F(CancelaNFCe, ListaInutilizaUmNumero) {
    // With the counter at 40, number 8 lies in the range already handed out.
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=40"));
    const QDateTime agora = QDateTime::currentDateTime();
    const int interrompida = Linha(QStringLiteral("000000008"), 0, QStringLiteral("NAO"), agora, 10);
    // Adds an item row to the interrupted sale, to check that it is deleted along with the sale.
    ambiente.Executa(
        ambiente.Local(),
        QStringLiteral("INSERT INTO NFE_DETALHE (ID_NFE_CABECALHO, NUMERO_ITEM, GTIN) VALUES (?, 1, '101')"),
        {interrompida});
    const int emitida = Linha(QStringLiteral("000000008"), 3, QStringLiteral("NAO"), agora, 10, 5);
    TFListaVendas lista(caixa.get());
    lista.FormShow();

    ambiente.interacao.textos = {QStringLiteral("8")};
    // The prompt for the number to void is answered with the queued text 8.
    lista.InutilizarCFe();

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Numerações inutilizadas com sucesso"));
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS WHERE NINICIAL='8' AND NFINAL='8'")),
              1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM CANCELADOS WHERE COO=8 AND ENVIADO='N'")), 1);
    // The interrupted sale and its items are deleted.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {interrompida}), 0);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?"), {interrompida}),
        0);
    // The issued row with the same NUMERO stays issued.
    EXPECT_EQ(Coluna("STATUS_NOTA", emitida).toInt(), 3);

    const QList<QPair<QString, QString>> recusas = {
        {"8", "O número 8 já está inutilizado."},
        {"5", "O número 5 pertence a uma NFC-e emitida e não pode ser inutilizado."},
    };
    // Both refusals come from the list before any request is sent: Inutilizadas and TBINUTILIZADOS
    // stay at one, and so does CANCELADOS.
    for (const auto& [numero, mensagem] : recusas) {
        ambiente.interacao.textos = {numero};
        lista.InutilizarCFe();
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), mensagem);
    }
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 1);
    EXPECT_EQ(Cancelados(), 1);

    // asked again without the list's check, SEFAZ answers 563 and nothing is recorded twice
    const InutilizacaoNFCe::Resultado repetida =
        InutilizacaoNFCe::InutilizaFaixa(1, 8, 8, QStringLiteral("NUMERACAO NAO FOI UTILIZADA"));
    EXPECT_EQ(repetida.cStat, 563);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 1);
}

// "Cancelar todas as vendas rejeitadas": each listed sale's number voided and the sale removed;
// not confirmed, nothing happens.
TEST_F(CancelaNFCe, ListaInutilizaTodasAsRejeitadas) {
    const QDateTime agora = QDateTime::currentDateTime();
    // Three rejected rows: numbers 9 and 11, and a third that shares number 5 with an issued row.
    const int primeira = Linha(QStringLiteral("000000009"), 0, QStringLiteral("NAO"), agora, 10);
    const int segunda = Linha(QStringLiteral("000000011"), 0, QString(), agora, 12);
    // interrupted with the number an issued document holds: removed, the number not voided
    const int terceira = Linha(QStringLiteral("000000005"), 0, QString(), agora, 7);
    const int emitida = Linha(QStringLiteral("000000005"), 3, QStringLiteral("NAO"), agora, 7, 5);
    TFListaVendas lista(caixa.get());
    lista.FormShow();
    lista.DefineFiltro(TFListaVendas::Rejeitados);
    ASSERT_EQ(lista.Vendas.rowCount(), 3);

    // Declining the confirmation leaves the SEFAZ untouched and all three rows listed.
    ambiente.interacao.respostas = {false};
    lista.ExecutaEntrada(TFListaVendas::CancelarTodasRejeitadas);
    EXPECT_TRUE(sefaz->Inutilizadas().isEmpty());
    EXPECT_EQ(lista.Vendas.rowCount(), 3);

    ambiente.interacao.respostas = {true};
    lista.ExecutaEntrada(TFListaVendas::CancelarTodasRejeitadas);

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Numerações inutilizadas com sucesso"))
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    // Two voidings, for 9 and 11; the third row's number belongs to the issued row, so that row is
    // only removed.
    EXPECT_EQ(sefaz->Inutilizadas().size(), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS WHERE NINICIAL IN ('9','11')")), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 2);
    // All three rejected rows are gone, while the issued one stays at 3.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID IN (?,?,?)"),
                    {primeira, segunda, terceira}),
              0);
    EXPECT_EQ(Coluna("STATUS_NOTA", emitida).toInt(), 3);
    EXPECT_EQ(lista.Vendas.rowCount(), 0);
}

// The DANFE reprinted from the list is the one printed at issue, read back from the XML store
// or, without it, from the authorised file; once cancelled, it carries the cancelled mark and
// the event's protocol, as printed right after the cancellation.
TEST_F(CancelaNFCe, DanfeReimpressoDoXMLGuardado) {
    QByteArray naEmissao;
    int id = 0;
    // The print made at issue is the reference that every reprint must equal byte for byte.
    naEmissao = ImpressoPor([&] { id = NotaEmitida(1); });
    ASSERT_TRUE(naEmissao.contains("Protocolo de autoriza")) << naEmissao.toStdString();
    const QString chave = Coluna("CHAVECFE", id).toString();

    auto lista = Lista(TFListaVendas::Emitidas);
    // The first reprint reads the XML store.
    EXPECT_EQ(ImpressoPor([&] { lista->ExecutaEntrada(TFListaVendas::Reimprimir); }), naEmissao)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EsvaziaBancoXML();
    // With the store emptied the reprint still matches, so it comes from the files in Vendas.
    EXPECT_EQ(ImpressoPor([&] { lista->ExecutaEntrada(TFListaVendas::Reimprimir); }), naEmissao);
    // Removes both the authorised file and the built file; with neither the store nor a file,
    // nothing is printed and the operator is told the XML was not found.
    for (const char* sufixo : {"-procNfe.xml", "-nfe.xml"})
        ASSERT_TRUE(
            QFile::remove(ambiente.Pasta() + QStringLiteral("Vendas/") + chave + QLatin1String(sufixo)));
    EXPECT_TRUE(ImpressoPor([&] { lista->ExecutaEntrada(TFListaVendas::Reimprimir); }).isEmpty());
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(QStringLiteral("não foi encontrado")))
        << ambiente.interacao.UltimaMensagem().toStdString();
}

TEST_F(CancelaNFCe, DanfeCanceladoComAMarca) {
    const int id = NotaEmitida(1);
    ambiente.interacao.respostas = {true};
    // The print made during cancellation is the reference for the reprint from the Canceladas
    // filter.
    const QByteArray aoCancelar = ImpressoPor([&] { CancelaVenda(*caixa); });
    ASSERT_EQ(Coluna("STATUS_NOTA", id).toInt(), 1);
    const QString protocolo = Coluna("PROTCANC", id).toString();
    EXPECT_TRUE(aoCancelar.contains("NFC-e CANCELADA")) << aoCancelar.toStdString();
    // The printed text names the protocol read back from PROTCANC.
    EXPECT_TRUE(aoCancelar.contains("Protocolo de cancelamento: " + protocolo.toUtf8()));

    auto lista = Lista(TFListaVendas::Canceladas);
    EXPECT_EQ(ImpressoPor([&] { lista->ExecutaEntrada(TFListaVendas::Reimprimir); }), aoCancelar)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
}

// F9 on an NFC-e sale SEFAZ does not know: the sale goes with its items, its number is voided
// and recorded, the voiding report printed, and no later sale gets that number, even when the
// counter was behind it.
TEST_F(CancelaNFCe, VendaAtualExcluidaENumeroInutilizado) {
    // Entering product 101 and confirming starts a sale, so VendaAtual holds a stored NFC-e that
    // has not been sent.
    caixa->editCodigo = QStringLiteral("101");
    caixa->ConfirmaCodigo();
    ASSERT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    const int id = GetSessao().VendaAtual->Id;
    const int numero = GetSessao().VendaAtual->Numero.toInt();
    ASSERT_GT(numero, 0);
    // the counter set back behind the sale's number (the settings screen allows it)
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=?"), {numero - 1});
    ambiente.interacao.respostas = {true};

    // CancelaVenda on the current sale, with its confirmation answered yes.
    const QByteArray impresso = ImpressoPor([&] { CancelaVenda(*caixa); });

    EXPECT_EQ(GetSessao().StatusCaixa, scAberto) << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EXPECT_EQ(GetSessao().VendaAtual, nullptr);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {id}), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?"), {id}), 0);
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS WHERE NINICIAL=? AND CODMOTIVO='102'"),
              {QString::number(numero)}),
        1);
    // The report prints the range as padded 9-digit numbers, e.g. sale 7 gives 000000007 a
    // 000000007.
    const QString numero9 = QString::number(numero).rightJustified(9, u'0');
    EXPECT_TRUE(impresso.contains("Numera")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains((numero9 + QStringLiteral(" a ") + numero9).toLatin1()))
        << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("NUMERACAO NAO FOI UTILIZADA"));

    // the next sale: the following number, authorised
    caixa->editCodigo = QStringLiteral("101");
    caixa->ConfirmaCodigo();
    ASSERT_NE(GetSessao().VendaAtual, nullptr);
    TNfeCabecalhoVO& proxima = *GetSessao().VendaAtual;
    // With the counter left at numero − 1, the next sale still gets numero + 1, so the voided
    // number is skipped.
    EXPECT_EQ(proxima.Numero.toInt(), numero + 1);
    AdicionaPagamento(proxima, 1, 100);
    for (const auto& pagamento : proxima.ListaNfeFormaPagamentoVO)
        pagamento->Id = TVornORM::Inserir(*pagamento);
    GetEmissorFiscal().ConcluiEncerramentoVenda(proxima, false);
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    ASSERT_EQ(sefaz->Autorizadas().size(), 1);
    // In the 44-digit access key the 9-digit number starts at offset 25 (state 2 + year-month 4 +
    // CNPJ 14 + model 2 + series 3), so mid(25, 9) is the note's number.
    EXPECT_EQ(sefaz->Autorizadas().first().mid(25, 9).toInt(), numero + 1);
}

// A sale SEFAZ holds is never deleted; a voiding SEFAZ does not answer leaves the sale deleted
// and the number free, and the operator is told so.
TEST_F(CancelaNFCe, VendaAtualRecusadaOuNumeroLivre) {
    const int emitida = NotaEmitida(1);
    caixa->editCodigo = QStringLiteral("101");
    caixa->ConfirmaCodigo();
    const int id = GetSessao().VendaAtual->Id;
    const QString chave = GetSessao().VendaAtual->ChaveAcesso;
    // The current sale borrows the issued note's key, so the SEFAZ reports it as a note it holds.
    GetSessao().VendaAtual->ChaveAcesso = Coluna("CHAVECFE", emitida).toString();
    ambiente.interacao.respostas = {true};

    CancelaVenda(*caixa);

    EXPECT_EQ(
        ambiente.interacao.UltimaMensagem(),
        QStringLiteral("Este Cupom Fiscal não pode ser Excluído, pois encontra-se Emitido na SEFAZ...\r\n"
                       "Grave esta Venda e CANCELE ela caso seja necessário"));
    EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {id}), 1);

    // The sale's own key is put back, and the next voiding request gets an HTTP 500 from the local
    // SEFAZ.
    GetSessao().VendaAtual->ChaveAcesso = chave;
    sefaz->Falhas({QStringLiteral("NFeInutilizacao4 http 500")});
    ambiente.interacao.respostas = {true};
    CancelaVenda(*caixa);

    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(QStringLiteral("O número fica livre")))
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    // The sale is deleted anyway, with no voiding recorded either locally or at the SEFAZ.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?"), {id}), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 0);
    EXPECT_TRUE(sefaz->Inutilizadas().isEmpty());
}

// "Reimprimir Inutilização" reads the voiding back from the XML store, else from its file.
TEST_F(CancelaNFCe, ReimprimeInutilizacao) {
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=40"));
    TFListaVendas lista(caixa.get());
    lista.FormShow();
    ambiente.interacao.textos = {QStringLiteral("8")};
    // The print made when voiding number 8 is the reference for both reprints.
    const QByteArray naInutilizacao = ImpressoPor([&] { lista.InutilizarCFe(); });
    ASSERT_TRUE(naInutilizacao.contains("000000008 a 000000008")) << naInutilizacao.toStdString();
    // The report shows the protocol stored in TBINUTILIZADOS.
    EXPECT_TRUE(naInutilizacao.contains(
        ("Protocolo: " + Local(QStringLiteral("SELECT PROTOCOLO FROM TBINUTILIZADOS")).toString())
            .toLatin1()));
    // The Inutilizadas filter fills InutilizadasGrade, whose first row is then selected.
    lista.DefineFiltro(TFListaVendas::Inutilizadas);
    ASSERT_EQ(lista.InutilizadasGrade.rowCount(), 1);
    lista.LinhaSelecionada = 0;

    EXPECT_EQ(ImpressoPor([&] { lista.ReimprimirInutilizacao(); }), naInutilizacao);
    // the grid's CHAVE finds the stored voiding: exported by it
    QTemporaryDir destino;
    ambiente.interacao.arquivos = {destino.path()};
    FDataModuleConexao().ConectaBcoXML(); // as the start-up does
    lista.ExportarXMLInutilizacao();
    // CHAVE is trimmed before it is used in the file name, so padding in the column does not end
    // up in the name.
    const QString chave = Local(QStringLiteral("SELECT CHAVE FROM TBINUTILIZADOS")).toString().trimmed();
    EXPECT_TRUE(QFile::exists(destino.path() + u'/' + chave + QStringLiteral("-procInu.xml")))
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
    EsvaziaBancoXML();
    // With the store emptied, the reprint must come from the voiding's file and still match.
    EXPECT_EQ(ImpressoPor([&] { lista.ReimprimirInutilizacao(); }), naInutilizacao)
        << ambiente.interacao.Mensagens().join(" | ").toStdString();
}

// A note SEFAZ authorised but recorded here without its protocol (the authorised file and the
// store lost): a wrong daily password leaves it so; "Validar" gets the protocol back, and
// "Consultar XML" finds it there; no second document is issued.
TEST_F(CancelaNFCe, ValidarRecuperaOProtocolo) {
    const int id = NotaEmitida(1);
    const QString chave = Coluna("CHAVECFE", id).toString();
    const QString protocolo = Coluna("COMPRA_PEDIDO", id).toString();
    const QString autorizada =
        ambiente.Pasta() + QStringLiteral("Vendas/") + chave + QStringLiteral("-procNfe.xml");
    // The protocol is cleared and INTEGRA set to 1; then the authorised file and the XML store are
    // removed, leaving only the built file and the SEFAZ's own record.
    ambiente.Executa(ambiente.Local(),
                     QStringLiteral("UPDATE NFE_CABECALHO SET COMPRA_PEDIDO=NULL,INTEGRA=1 WHERE ID=?"),
                     {id});
    ASSERT_TRUE(QFile::remove(autorizada));
    EsvaziaBancoXML();
    auto lista = Lista(TFListaVendas::Emitidas);

    // SenhaADM is set to ABC123: abc999 is refused, while abc123, which differs from it only in
    // case, is accepted further down.
    FDataModule().SenhaADM = QStringLiteral("ABC123");
    // Builds a TFSenhaDiaria handler that types the given text and returns mrOk, as if the
    // operator confirmed.
    const auto senha = [](const char* texto) {
        return [texto](QObject& tela) {
            static_cast<TFSenhaDiaria&>(tela).DefineSenha(QString::fromLatin1(texto));
            return int(Tela::mrOk);
        };
    };
    ambiente.interacao.telas["TFSenhaDiaria"] = senha("abc999");
    lista->ExecutaEntrada(TFListaVendas::ConsultarXML);
    // A wrong password leaves the note untouched: no protocol, INTEGRA still 1 and no authorised
    // file.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Senha diária informada errada"));
    EXPECT_TRUE(Coluna("COMPRA_PEDIDO", id).isNull());
    EXPECT_EQ(Coluna("INTEGRA", id).toInt(), 1);
    EXPECT_FALSE(QFile::exists(autorizada));

    // Validar gets the protocol back from the SEFAZ, and with it INTEGRA 0, the authorised file
    // and the stored XML.
    lista->ExecutaEntrada(TFListaVendas::Validar);

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Concluído"));
    EXPECT_EQ(Coluna("COMPRA_PEDIDO", id).toString(), protocolo);
    EXPECT_EQ(Coluna("INTEGRA", id).toInt(), 0);
    QFile arquivo(autorizada);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(LeituraNFe::LeNfeProc(arquivo.readAll()).Protocolo.nProt, protocolo);
    EXPECT_EQ(LeituraNFe::LeNfeProc(XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfce)).Protocolo.nProt,
              protocolo);

    // the daily password right: every listed note checked, none issued again
    ambiente.interacao.telas["TFSenhaDiaria"] = senha("abc123");
    // The text prompt that ConsultarXML raises is answered with 2.
    ambiente.interacao.textos = {QStringLiteral("2")};
    lista->ExecutaEntrada(TFListaVendas::ConsultarXML);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("XMLS Checados com Sucesso"));
    // The SEFAZ still holds a single authorisation and the local table a single note, so the check
    // issued nothing new.
    EXPECT_EQ(sefaz->Autorizadas(), QStringList{chave});
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFE_CABECALHO")), 1);

    // the built note missing: the reason is shown
    ASSERT_TRUE(
        QFile::remove(ambiente.Pasta() + QStringLiteral("Vendas/") + chave + QStringLiteral("-nfe.xml")));
    // Without the built -nfe.xml file, Validar cannot proceed and reports that the file was not
    // found.
    lista->ExecutaEntrada(TFListaVendas::Validar);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(QStringLiteral("não foi encontrado")))
        << ambiente.interacao.UltimaMensagem().toStdString();
}

} // namespace
