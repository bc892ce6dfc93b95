/*
 * Drives SAT device operations against the homologation device, both directly through OperacoesSAT
 * and through the screens that call it: the functions menu, the configuration buttons and the
 * operational status form. Activation must come before association, consultation and blocking.
 * Without it, or under an NFC-e application, the operations return false and show an error or
 * notice window. Results are read back from the device state through Sat() and from the last
 * window the interaction layer recorded.
 */
#include "fiscal/OperacoesSAT.h"
#include "AmbienteFiscal.h"
#include "cash/TFrmFuncoes.h"
#include "config/TFDataModule.h"
#include "config/TFrmConfiguracoes.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/TFStatusOperacional.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/vo/TNfceOperadorVO.h"
#include "platform/sat/SAT.h"

namespace {

class OperacoesSAT_ : public AmbienteFiscal {};

TEST_F(OperacoesSAT_, AtivaAssociaConsultaBloqueiaEDesbloqueia) {
    const QString emitente = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
    ASSERT_TRUE(OperacoesSAT::AtivarSAT(emitente)) << ambiente.interacao.UltimaMensagem().toStdString();
    // The activating flag is set only while the call runs and is cleared again when it returns.
    EXPECT_FALSE(GetEmissorFiscal().AtivandoSAT);
    // While activating, the device's log lines are shown, then its answer.
    EXPECT_TRUE(ambiente.interacao.Mensagens().filter("AtivarSAT").size() >= 1);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Ativado corretamente");

    ASSERT_TRUE(OperacoesSAT::AssociarAssinatura(QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse),
                                                 emitente,
                                                 QString::fromLatin1(HomologacaoSAT::signAC) + "  "));
    ASSERT_TRUE(OperacoesSAT::ConsultarSAT());
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Informação do Sistema");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "SAT em operação");

    ASSERT_TRUE(OperacoesSAT::BloquearSAT());
    // Blocking moves the operating state to 2, and unblocking brings it back to 0.
    EXPECT_EQ(Sat().ConsultarStatusOperacional().status.ESTADO_OPERACAO, 2);
    ASSERT_TRUE(OperacoesSAT::DesbloquearSAT());
    EXPECT_EQ(Sat().ConsultarStatusOperacional().status.ESTADO_OPERACAO, 0);
    EXPECT_FALSE(OperacoesSAT::ObterNumeroSerie().isEmpty());
}

TEST_F(OperacoesSAT_, RespostaDeFalhaEAplicacaoSemSAT) {
    GetEmissorFiscal().ConfiguraSAT();
    // Blocking fails before activation, and the failure window is shown with a red title.
    EXPECT_FALSE(OperacoesSAT::BloquearSAT()); // not activated yet
    EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);

    Configura("APLICACAO", "NFCE");
    GetEmissorFiscal().ConfiguraSAT();
    ambiente.interacao.janelas.clear();
    // Under the NFCe application the operation is refused with a notice, without reaching the
    // device.
    EXPECT_FALSE(OperacoesSAT::ConsultarSAT());
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Função Não Disponível para esta Aplicação...");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do Sistema...");
}

TEST_F(OperacoesSAT_, MenuDeFuncoesConsultaBloqueiaEDesbloqueia) {
    PreparaSAT();
    // The session user is granted the three rights that the F9, F10 and F11 menu entries check
    // before running.
    for (QString TNfceOperadorVO::*direito :
         {&TNfceOperadorVO::Mf9, &TNfceOperadorVO::Mf10, &TNfceOperadorVO::Mf11})
        GetSessao().Usuario.get()->*direito = "SIM";
    TFrmFuncoes menu;
    menu.Executa(Qt::Key_F9);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "SAT em operação");
    menu.Executa(Qt::Key_F10);
    EXPECT_EQ(Sat().ConsultarStatusOperacional().status.ESTADO_OPERACAO, 2);
    menu.Executa(Qt::Key_F11);
    EXPECT_EQ(Sat().ConsultarStatusOperacional().status.ESTADO_OPERACAO, 0);
    EXPECT_FALSE(ambiente.interacao.janelas.back().tituloVermelho);
}

TEST_F(OperacoesSAT_, BotoesDaTelaDeConfiguracoes) {
    TFrmConfiguracoes tela;
    tela.FormShow();
    tela.DefineValor("CNPJCLIENTE", QString::fromLatin1(HomologacaoSAT::CNPJEmitente));
    tela.DefineValor("CNPJSOFTWARE", QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse));
    tela.DefineValor("ASSINATURA", QString::fromLatin1(HomologacaoSAT::signAC));
    tela.DefineValor("SERIE", "");

    tela.AtivarSAT();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Ativado corretamente");
    tela.AssociarAssinatura();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Assinatura do AC registrada");
    EXPECT_FALSE(ambiente.interacao.janelas.back().tituloVermelho);
    tela.ObterNumeroSerie();
    // The button copies the device's serial number into the SERIE field.
    EXPECT_EQ(tela.Valor("SERIE"), Sat().Status.NSERIE);
    EXPECT_FALSE(tela.Valor("SERIE").isEmpty());
}

TEST_F(OperacoesSAT_, StatusOperacionalLinhaPorValor) {
    PreparaSAT();
    TFStatusOperacional tela;
    tela.FormActivate();
    const QStringList linhas = tela.MemoStatus().split('\n');
    // Each line of the 17-line status has its label padded with dots, so ": " sits at column 15.
    ASSERT_EQ(linhas.size(), 17);
    EXPECT_EQ(linhas[0], "NSERIE.........: " + Sat().Status.NSERIE);
    EXPECT_FALSE(Sat().Status.NSERIE.isEmpty());
    EXPECT_TRUE(linhas[6].startsWith("DH_ATUAL.......: "));
    EXPECT_EQ(linhas[16], "ESTADO_OPERACAO: Desbloqueado");
    for (const QString& linha : linhas)
        EXPECT_EQ(linha.indexOf(": "), 15) << linha.toStdString();
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
    EXPECT_TRUE(tela.TeclaPressionada(Qt::Key_Escape, {}));
    EXPECT_EQ(tela.ModalResult(), Tela::mrCancel);
}

TEST_F(OperacoesSAT_, StatusComFalhaMostraErroEEscreveOQueTem) {
    // The library path points to a missing file, so the status query fails; the form shows an
    // error window yet still writes the lines it has, with empty values.
    Configura("BIBLIOTECASAT", ambiente.Pasta() + "nao-existe.so");
    TFStatusOperacional tela;
    tela.FormActivate();
    EXPECT_FALSE(ambiente.interacao.janelas.empty());
    EXPECT_TRUE(tela.MemoStatus().startsWith("NSERIE.........: \n"));
}

} // namespace
