#include "AmbienteIntegracao.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "integration/ExecucaoIntegracao.h"
#include "persistence/TSessaoUsuario.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// The sale screen's countdown starts real runs of the integration thread.
class ContagemIntegracao : public TesteComDemo {
protected:
    void SetUp() override {
        GetSessao().Camadas = 2;
        GetSessao().PopulaObjetosPrincipais();
        ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    }
    ComandosCaixa& Comandos() { return caixa.Comandos(); }
    // The countdown from the screen's show to the start of the first run.
    void AteAPrimeiraExecucao() {
        caixa.FormShow();
        for (int i = 0;
             i < ComandosCaixa::SegundosIntegracaoInicial - ComandosCaixa::SegundosIntegracaoInicia; ++i)
            Comandos().TickIntegracao();
    }
    bool EsperaFim(int segundos) {
        const QDeadlineTimer prazo(segundos * 1000);
        while (Comandos().Integracao().EmAndamento() && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !Comandos().Integracao().EmAndamento();
    }

    AmbienteIntegracao integracao{ambiente};
    TFCaixa caixa;
};

TEST_F(ContagemIntegracao, ExecucaoReaArmaAContagemEMostraOEstado) {
    integracao.NovaVenda({77, {{"7899912340013", 1, 6}}, {{1, 6}}});
    AteAPrimeiraExecucao();
    EXPECT_TRUE(Comandos().Integracao().EmAndamento());
    EXPECT_FALSE(Comandos().TimerIntegracaoAtivo());
    EXPECT_FALSE(Comandos().Integracao().Inicia()) << "one run at a time";

    ASSERT_TRUE(EsperaFim(60));
    EXPECT_EQ(caixa.labelIntegracao, Integrador::EstadoOnline);
    EXPECT_TRUE(Comandos().TimerIntegracaoAtivo());
    EXPECT_EQ(Comandos().SegundosIntegracao(), ComandosCaixa::SegundosIntegracaoSeguinte);
    EXPECT_TRUE(Comandos().Integracao().EmpresaIntegrada);
    EXPECT_EQ(integracao.Conta(ambiente.Balcao(), "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM=77"),
              1);
}

TEST_F(ContagemIntegracao, ErroDaExecucaoFicaNoRotuloEAContagemContinua) {
    integracao.Parametros("CAIXA9");
    AteAPrimeiraExecucao();
    ASSERT_TRUE(EsperaFim(60));
    EXPECT_EQ(caixa.labelIntegracao,
              "Produtos  -  - A coluna do caixa \"CAIXA9\" não existe na tabela TBPRODUTO da retaguarda.");
    EXPECT_TRUE(Comandos().Integracao().FalhouIntegracao);
    EXPECT_TRUE(Comandos().TimerIntegracaoAtivo());
}

// Leaving the program while a run is going (F12, the nightly exit, the open-session prompt
// cancelled) stops the run after its current record and waits for it.
TEST_F(ContagemIntegracao, SairDuranteAExecucaoEsperaOFimDoRegistro) {
    integracao.PreparaProdutos(ambiente.Balcao(), 20000);
    AteAPrimeiraExecucao();
    ASSERT_TRUE(Comandos().Integracao().EmAndamento());
    ambiente.interacao.respostas.push_back(true);
    Comandos().SairDoSistema();
    EXPECT_FALSE(Comandos().Integracao().EmAndamento());
    EXPECT_EQ(caixa.ModalResult(), Tela::mrOk);
    // what was imported was imported whole: every product marked in the back office is here
    const int marcados = integracao.Conta(
        ambiente.Balcao(), "SELECT COUNT(*) FROM TBPRODUTO WHERE CODIGO STARTING WITH '9' AND CAIXA1='N'");
    EXPECT_EQ(integracao.Conta(ambiente.Local(), "SELECT COUNT(*) FROM PRODUTO WHERE GTIN STARTING WITH '9'"),
              marcados);
}

} // namespace
