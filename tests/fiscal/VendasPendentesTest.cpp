#include "VendasCaixa.h"

#include "InteracaoRoteirizada.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/TFListaVendas.h"
#include "fiscal/VendasPendentes.h"
#include "persistence/TSessaoUsuario.h"
#include "platform/sat/SAT.h"

namespace {

class VendasPendentesSAT : public VendasCaixa {
protected:
    // A sale left with two pizzas on the screen and never issued, with its payment stored.
    int VendaInterrompida(double pago) {
        caixa->editCodigo = "2*101";
        caixa->ConfirmaCodigo();
        EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
        const int id = GetSessao().VendaAtual->Id;
        GetSessao().VendaAtual.reset();
        caixa->TelaPadrao();
        GetSessao().StatusCaixa = scAberto;
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, ID_NFCE_TIPO_PAGAMENTO, VALOR, ESTORNO) "
            "VALUES (?, 1, ?, 'N')",
            {id, pago});
        return id;
    }
    int Status(int id) { return Conta("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {id}); }
};

// A never-issued sale whose payments fall short of its products is issued with the
// difference as discount; its items are not stored again.
TEST_F(VendasPendentesSAT, RejeitadaEmitidaComADiferencaComoDesconto) {
    PreparaSAT();
    const int id = VendaInterrompida(129.80); // products 139,80
    VendasPendentes pendentes(*caixa);

    pendentes.VerificaVendasRejeitadas();

    ASSERT_EQ(Status(id), 3) << ambiente.interacao.Mensagens().join("|").toStdString();
    EXPECT_DOUBLE_EQ(Sat().CFe.total.vCFe, 129.80);
    EXPECT_DOUBLE_EQ(Sat().CFe.total.vDescSubtot, 10.00);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?", {id}), 1);
    EXPECT_GT(Conta("SELECT CFE FROM NFE_CABECALHO WHERE ID=?", {id}), 0);
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(GetSessao().VendaAtual, nullptr);
    EXPECT_TRUE(ambiente.interacao.status.join("|").contains("Enviando Vendas Rejeitadas para SEFAZ"));
}

// The chosen sale is issued with its stored total: payments stored again, drawer closed.
TEST_F(VendasPendentesSAT, RecriaAVendaEscolhida) {
    PreparaSAT();
    const int id = VendaInterrompida(150.00);
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET VALOR_TOTAL=139.80 WHERE ID=?", {id});
    FDataModule().IdVendaSelecionada = id;

    VendasPendentes(*caixa).RecriaXMLSefaz();

    ASSERT_EQ(Status(id), 3) << ambiente.interacao.Mensagens().join("|").toStdString();
    EXPECT_DOUBLE_EQ(Sat().CFe.total.vCFe, 139.80);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=?", {id}), 1);
}

// With contingency forced by PARAM.ini nothing is re-issued.
TEST_F(VendasPendentesSAT, ContingenciaForcadaNaoReemite) {
    PreparaSAT();
    const int id = VendaInterrompida(139.80);
    QFile param(ambiente.Pasta() + "PARAM.ini");
    ASSERT_TRUE(param.open(QIODevice::Append));
    param.write("\n[CONFIGURA]\nOFFLINE=SIM\n");
    param.close();
    GetEmissorFiscal().ConfiguraSAT();

    VendasPendentes(*caixa).VerificaVendasRejeitadas();

    EXPECT_EQ(Status(id), 0);
}

} // namespace

namespace {

// F8 on an idle screen: the list opens, "Rejeitados", double-click on the interrupted sale; it
// comes back on the screen with its items and total, nothing stored again.
TEST_F(VendasPendentesSAT, VendaInterrompidaRecuperadaPelaLista) {
    const int id = VendaInterrompida(139.80);
    const QVariant estoque = Local("SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE GTIN='101'");
    GetSessao().MFF8 = "SIM";
    ambiente.interacao.telas["TFListaVendas"] = [](QObject& tela) {
        auto& lista = static_cast<TFListaVendas&>(tela);
        lista.DefineFiltro(TFListaVendas::Rejeitados);
        lista.LinhaSelecionada = 0;
        lista.DuploClique();
        return lista.ModalResult();
    };

    caixa->TeclaPressionada(Qt::Key_F8, Qt::NoModifier);

    ASSERT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento)
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(GetSessao().VendaAtual->Id, id);
    ASSERT_EQ(caixa->cdsProd.rowCount(), 1);
    EXPECT_DOUBLE_EQ(caixa->cdsProd.Item(0).QTDE, 2);
    EXPECT_EQ(caixa->labelTotalGeral.trimmed(), "139,80");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE"), 1);
    EXPECT_EQ(Local("SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE GTIN='101'"), estoque);
}

} // namespace
