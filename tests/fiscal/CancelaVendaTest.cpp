#include "VendasCaixa.h"

#include "InteracaoRoteirizada.h"
#include "config/TFDataModule.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/TFListaVendas.h"
#include "persistence/TSessaoUsuario.h"
#include "platform/sat/SAT.h"

#include <QFile>

namespace {

class CancelaVendaSAT : public VendasCaixa {
protected:
    int Status(int id) { return Conta("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {id}); }
    int Cancelados() { return Conta("SELECT COUNT(*) FROM CANCELADOS"); }
};

TEST_F(CancelaVendaSAT, CupomAnteriorCanceladoUmaSoVezComExtratoERegistro) {
    PreparaSAT();
    const int id = VendaEmitida();
    const int nCFe = Sat().CFe.ide.nCFe;
    QFile::remove(ArquivoImpressora());
    ambiente.interacao.respostas = {true};

    CancelaVenda(*caixa);

    ASSERT_EQ(Status(id), 1) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(ambiente.interacao.Mensagens().first(), "Deseja cancelar o cupom anterior?");
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("7000 - "));
    EXPECT_EQ(Local("SELECT CHAVECFECANC FROM NFE_CABECALHO WHERE ID=?", {id}).toString(),
              Sat().CFeCanc.infCFe.Id);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CANCELADOS WHERE COO=? AND ENVIADO='N'", {nCFe}), 1);
    EXPECT_TRUE(Impresso().contains("CANCELAMENTO")) << Impresso().left(400).toStdString();
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);

    // again: the last document of the session is already cancelled, nothing is sent
    ambiente.interacao.respostas = {true};
    CancelaVenda(*caixa);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("já está cancelado"));
    EXPECT_EQ(Cancelados(), 1);
}

// The previous document is this session's last issued one, not the greatest ID of the table:
// a newer row of another session or a sale never issued is not taken.
TEST_F(CancelaVendaSAT, CupomAnteriorEhOUltimoEmitidoDoMovimento) {
    PreparaSAT();
    const int nosso = VendaEmitida(1);
    const int outro = Linha("000000900", 3, "NAO", QDateTime(QDate(2026, 3, 5), QTime(11, 0)), 10, 900);
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET ID_NFCE_MOVIMENTO=7 WHERE ID=?", {outro});
    const int aberta = NovaVenda("000000901", 5)->Id;
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET ID_NFCE_MOVIMENTO=1 WHERE ID=?", {aberta});

    const auto documento = CancelamentoVenda::UltimoDocumentoDoMovimento(1);
    ASSERT_TRUE(documento.has_value());
    EXPECT_EQ(documento->id, nosso);
    EXPECT_FALSE(CancelamentoVenda::UltimoDocumentoDoMovimento(2).has_value());

    ambiente.interacao.respostas = {true};
    CancelaVenda(*caixa);
    EXPECT_EQ(Status(nosso), 1) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Status(outro), 3);
    EXPECT_EQ(Status(aberta), 0);
}

// The SAT cancels only its last CF-e: an older one is refused with the device's answer and
// nothing is recorded; a CF-e whose file is gone is refused before the device is asked.
TEST_F(CancelaVendaSAT, RecusasNaoAlteramNada) {
    PreparaSAT();
    const int primeira = VendaEmitida();
    VendaEmitida();
    EXPECT_FALSE(CancelamentoVenda::CancelaCFe(primeira));
    EXPECT_EQ(Status(primeira), 3);
    EXPECT_EQ(Cancelados(), 0);
    EXPECT_FALSE(ambiente.interacao.UltimaMensagem().startsWith("7000"));

    const int terceira = VendaEmitida();
    const QString chave = Local("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?", {terceira}).toString();
    ASSERT_TRUE(QFile::remove(ambiente.Pasta() + "Vendas/AD" + chave + ".xml"));
    EXPECT_FALSE(CancelamentoVenda::CancelaCFe(terceira));
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains("não foi encontrado"));
    EXPECT_EQ(Status(terceira), 3);
    EXPECT_EQ(Cancelados(), 0);
}

// F9 during a sale on SAT abandons it: the screen is idle and the stored row stays as it was.
TEST_F(CancelaVendaSAT, VendaAtualAbandonadaSemTocarNaLinha) {
    PreparaSAT();
    caixa->editCodigo = "101";
    caixa->ConfirmaCodigo();
    ASSERT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    const int id = GetSessao().VendaAtual->Id;
    GetSessao().F9 = "SIM";
    ambiente.interacao.respostas = {true};

    caixa->TeclaPressionada(Qt::Key_F9, Qt::NoModifier);

    EXPECT_EQ(ambiente.interacao.Mensagens().last(), "Deseja cancelar a venda atual?");
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(GetSessao().VendaAtual, nullptr);
    EXPECT_EQ(caixa->cdsProd.rowCount(), 0);
    EXPECT_EQ(Status(id), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?", {id}), 1);
    EXPECT_EQ(Cancelados(), 0);
}

// A sale without value: the closing step offers to cancel it and cancels it when confirmed.
TEST_F(CancelaVendaSAT, FechamentoSemValorCancelaAVenda) {
    PreparaSAT();
    caixa->editCodigo = "101";
    caixa->ConfirmaCodigo();
    ASSERT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
    GetSessao().VendaAtual->ValorTotal = Currency(0.0);
    ambiente.interacao.respostas = {true, true};

    caixa->IniciaEncerramentoVenda();

    EXPECT_TRUE(ambiente.interacao.Mensagens().contains("Deseja cancelar a venda atual?"));
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(GetSessao().VendaAtual, nullptr);
}

TEST_F(CancelaVendaSAT, SemMovimentoAbertoNadaAcontece) {
    GetSessao().Movimento.reset();
    CancelaVenda(*caixa);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Não existe um movimento aberto.");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Informação do Sistema");
}

} // namespace

namespace {

// Every checkout of TBPDV that is a column of TBPRODUTO is told that the sale's products
// changed; a name that is not such a column never reaches the statement.
TEST_F(CancelaVendaSAT, ProdutosAlteradosSoNasColunasDosCaixas) {
    caixa->editCodigo = "101";
    caixa->ConfirmaCodigo();
    const int id = GetSessao().VendaAtual->Id;
    ambiente.Executa(ambiente.Balcao(), "UPDATE TBPRODUTO SET CAIXA1='N'");
    for (const char* nome : {"X", "CAIXA1=CAIXA1,DESCRICAO", "NAOEXISTE", "caixa1"})
        ambiente.Executa(ambiente.Balcao(), "INSERT INTO TBPDV (NOME, ENV) VALUES (?, 'S')", {nome});

    EXPECT_EQ(CancelamentoVenda::MarcaProdutosAlterados(id), QStringList({"CAIXA1"}));

    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT CAIXA1 FROM TBPRODUTO WHERE CODIGO='101'").toString(),
              "S");
    EXPECT_EQ(ambiente.Valor(ambiente.Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CAIXA1='S'").toInt(),
              1);
    EXPECT_NE(
        ambiente.Valor(ambiente.Balcao(), "SELECT DESCRICAO FROM TBPRODUTO WHERE CODIGO='101'").toString(),
        "S");
}

// A sale deleted goes with its items, their tax rows and its payments, and gives back the
// stock its items took; other sales stay.
TEST_F(CancelaVendaSAT, VendaExcluidaComItensImpostosEPagamentos) {
    const double estoque =
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE GTIN='101'")
            .toDouble();
    caixa->editCodigo = "101";
    caixa->ConfirmaCodigo();
    const int id = GetSessao().VendaAtual->Id;
    GetSessao().VendaAtual.reset();
    caixa->TelaPadrao();
    const int outra = NovaVenda("000000777", 1)->Id;
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, ID_NFCE_TIPO_PAGAMENTO, VALOR) VALUES (?, 1, 5)",
        {id});
    ASSERT_GT(Conta("SELECT COUNT(*) FROM NFE_DETALHE_IMPOSTO_ICMS"), 0);

    CancelamentoVenda::ExcluiVenda(id);

    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?", {id}), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE_IMPOSTO_ICMS"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_FORMA_PAGAMENTO"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_CABECALHO WHERE ID=?", {outra}), 1);
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE GTIN='101'")
                  .toDouble(),
              estoque);
}

} // namespace
