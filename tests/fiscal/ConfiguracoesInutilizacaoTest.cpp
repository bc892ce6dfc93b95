// The settings screen's "Verificar Todas NFC-e(s) Pend.": the skipped NFC-e numbers voided.
#include "VendasCaixa.h"

#include "SefazLocal.h"
#include "config/TFrmConfiguracoes.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/VendaFiscal.h"
#include "persistence/TSessaoUsuario.h"

#include <QTemporaryDir>

namespace {

class ConfiguracoesInutilizacao : public VendasCaixa {
protected:
    void SetUp() override {
        VendasCaixa::SetUp();
        ASSERT_NO_FATAL_FAILURE(IniciaNFCe());
    }

    // Two pizzas rung up, paid in cash and issued.
    void VendeEEmite() {
        caixa->editCodigo = QStringLiteral("2*101");
        caixa->ConfirmaCodigo();
        const int id = GetSessao().VendaAtual->Id;
        GetSessao().VendaAtual.reset();
        caixa->TelaPadrao();
        GetSessao().StatusCaixa = scAberto;
        ambiente.Executa(ambiente.Local(),
                         QStringLiteral("INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, "
                                        "ID_NFCE_TIPO_PAGAMENTO, VALOR, ESTORNO) VALUES (?, 1, 139.80, 'N')"),
                         {id});
        auto venda = VendaFiscal::CarregaVenda(id);
        GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
        ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
            << ambiente.interacao.UltimaMensagem().toStdString();
    }
};

TEST_F(ConfiguracoesInutilizacao, BotaoInutilizaOsNumerosPulados) {
    VendeEEmite();
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=NUMERO+1"));
    VendeEEmite();
    const int primeiro = Conta(QStringLiteral("SELECT MIN(CFE) FROM NFE_CABECALHO WHERE STATUS_NOTA=3"));
    const int ultimo = Conta(QStringLiteral("SELECT MAX(CFE) FROM NFE_CABECALHO WHERE STATUS_NOTA=3"));
    ASSERT_EQ(ultimo, primeiro + 2);

    TFrmConfiguracoes tela;
    tela.FormShow();
    tela.InutilizaNumeracao();

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QStringLiteral("Verificação concluída com sucesso"));
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT NINICIAL FROM TBINUTILIZADOS")), primeiro + 1);

    // a second run finds nothing more to void
    tela.InutilizaNumeracao();
    EXPECT_EQ(sefaz->Inutilizadas().size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 1);
}

// On a CF-e checkout the numbers are the SAT's: nothing goes to SEFAZ.
TEST_F(ConfiguracoesInutilizacao, CaixaSATNaoInutiliza) {
    VendeEEmite();
    ambiente.Executa(ambiente.Local(), QStringLiteral("UPDATE NFE_NUMERO SET NUMERO=NUMERO+1"));
    VendeEEmite();
    Configura(QStringLiteral("APLICACAO"), QStringLiteral("SAT"));

    TFrmConfiguracoes tela;
    tela.FormShow();
    tela.InutilizaNumeracao();

    EXPECT_TRUE(
        ambiente.interacao.UltimaMensagem().contains(QStringLiteral("somente quando o caixa emite NFC-e")))
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_TRUE(sefaz->Inutilizadas().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TBINUTILIZADOS")), 0);
}

} // namespace
