/*
 * Exercises cash withdrawals (sangria) and supplies (suprimento). Each test opens a movement
 * through the fixture, logs an operator, scripts the value dialog with RespondeValor, then calls
 * Sangria() or Suprimento(). It then checks the NFCE_MOVIMENTO totals, the NFCE_SANGRIA and
 * NFCE_SUPRIMENTO rows, the in-memory movement and the printed slip. The dialog answer must be
 * installed before the operation, because the handler runs only when production code opens the
 * screen. legenda and rotulo keep what that dialog showed, so the caption and prompt can be
 * checked afterwards.
 */
#include "CaixaTeste.h"

#include "cash/OperacoesCaixa.h"
#include "cash/ReciboCaixa.h"
#include "cash/TFValorReal.h"

namespace {

class Lancamentos : public TesteCaixa {
protected:
    // The value dialog answered with a description and a value (or cancelled).
    void RespondeValor(const QString& descricao, const QString& valor, bool cancela = false) {
        // The handler is registered under the screen's class name and captures the strings by
        // value, so they outlive this call. F12 confirms and Escape cancels; whatever the handler
        // returns is the modal result the production code receives.
        ambiente.interacao.telas["TFValorReal"] = [=, this](QObject& t) {
            auto& tela = static_cast<TFValorReal&>(t);
            legenda = tela.Caption;
            rotulo = tela.LabelEntrada;
            tela.edtDescricao = descricao;
            tela.EditEntrada = valor;
            if (cancela)
                tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
            else
                tela.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
            return tela.ModalResult();
        };
    }
    // coluna is spliced into the SQL text, so pass only fixed column names; the movement id is
    // bound as a parameter.
    double Total(const char* coluna, int id) {
        return Valor(QString("SELECT %1 FROM NFCE_MOVIMENTO WHERE ID=?").arg(coluna), {id}).toDouble();
    }
    // Caption and entry label of the most recent value dialog; they stay empty if no dialog was
    // opened.
    QString legenda, rotulo;
};

TEST_F(Lancamentos, OperadorComMF3FazSangriasSemLoginEOsTotaisSomam) {
    // Opening with 100 fixes the supply total checked below. TOTAL_SUPRIMENTO stays 100, while the
    // two withdrawals of 50 and 20 must add to 70 both in the table and in the session's movement.
    const int id = AbreSessao(100);
    Loga("ana", "1111");
    RespondeValor("troco para o banco", "50,00");
    Sangria();
    EXPECT_EQ(legenda, "Sangria");
    EXPECT_EQ(rotulo, "Informe o valor da sangria:");
    // An empty description and a value without decimals are accepted; "20" is stored as 20.
    RespondeValor("", "20");
    Sangria();

    // No manager login screen may appear, since this operator may withdraw without authorisation.
    EXPECT_TRUE(ambiente.interacao.telasAbertas.filter("TFLoginGerenteSupervisor").isEmpty());
    EXPECT_DOUBLE_EQ(Total("TOTAL_SANGRIA", id), 70);
    EXPECT_DOUBLE_EQ(GetSessao().Movimento->TotalSangria, 70);
    EXPECT_DOUBLE_EQ(Total("TOTAL_SUPRIMENTO", id), 100);
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM NFCE_SANGRIA WHERE ID_NFCE_MOVIMENTO=? AND OBSERVACAO='SANGRIA'", {id})
            .toInt(),
        2);
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM NFCE_SANGRIA WHERE VALOR=50").toString(), "troco para o banco");
    EXPECT_EQ(Valor("SELECT DATA_SANGRIA FROM NFCE_SANGRIA WHERE VALOR=50").toDate(), QDate(2026, 3, 5));

    const ResumoMovimento resumo = ResumoMovimento::Calcula(id);
    EXPECT_TRUE(
        ReciboCaixa::Fechamento(*GetSessao().Movimento, resumo, 0).contains("SANGRIA.........: 70,00"));
    EXPECT_EQ(Impresso().count("SANGRIA"), 4); // title and observation-free slips: two each
}

TEST_F(Lancamentos, SlipDaSangriaEDoSuprimentoLinhaALinha) {
    const int id = AbreSessao();
    const QDateTime momento(QDate(2026, 3, 5), QTime(14, 5, 9));
    // Separator of 41 '=' characters that frames the slip header and closes the slip.
    const QString igual(41, '=');
    QStringList sangria = {igual,
                           "          SANGRIA           ",
                           igual,
                           "",
                           "DATA DA SANGRIA.: 05/03/2026 - 14:05:09",
                           "DESCRICAO.......: cofre",
                           "VALOR...........: 1.234,50",
                           "CAIXA1  OPERADOR: ana",
                           "MOVIMENTO............: " + QString::number(id),
                           igual};
    // The slip ends with eight blank lines after the closing separator.
    sangria += QStringList(8, QString());
    EXPECT_EQ(ReciboCaixa::Lancamento(ReciboCaixa::TipoLancamento::Sangria, *GetSessao().Movimento, momento,
                                      "cofre", 1234.5),
              sangria);
    // The supply slip shares the layout, but its longer labels are padded with more dots so the
    // colons line up; a zero value prints as 0,00.
    const QStringList suprimento = ReciboCaixa::Lancamento(ReciboCaixa::TipoLancamento::Suprimento,
                                                           *GetSessao().Movimento, momento, "moedas", 0);
    EXPECT_EQ(suprimento[1], "          SUPRIMENTO           ");
    EXPECT_EQ(suprimento[4], "DATA DO SUPRIMENTO.: 05/03/2026 - 14:05:09");
    EXPECT_EQ(suprimento[5], "DESCRICAO..........: moedas");
    EXPECT_EQ(suprimento[6], "VALOR..............: 0,00");
}

// One authorisation scenario for a supply made by an operator who lacks the right.
struct CasoSuprimento {
    const char* gerente; // empty: login cancelled
    const char* senha;
    const char* mensagem; // empty: stored
};

class SuprimentoSemDireito : public Lancamentos, public ::testing::WithParamInterface<CasoSuprimento> {};

TEST_P(SuprimentoSemDireito, GerenteComMF4AutorizaOsOutrosCasosNaoGuardamNada) {
    const CasoSuprimento caso = GetParam();
    const int id = AbreSessao();
    Loga("beto", "3333");
    // An empty manager login also tells the responder to cancel the login screen.
    RespondeLoginGerente(caso.gerente, caso.senha, QString(caso.gerente).isEmpty());
    RespondeValor("moedas", "25,00");
    Suprimento();

    // A row is expected only when a manager was entered and no error message is expected, which
    // holds for the first case alone.
    const bool guarda = QString(caso.mensagem).isEmpty() && !QString(caso.gerente).isEmpty();
    // The manager login screen must be the first screen opened, before the value dialog.
    EXPECT_EQ(ambiente.interacao.telasAbertas.first(), "TFLoginGerenteSupervisor");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SUPRIMENTO").toInt(), guarda ? 1 : 0);
    EXPECT_DOUBLE_EQ(Total("TOTAL_SUPRIMENTO", id), guarda ? 25 : 0);
    if (guarda) {
        EXPECT_EQ(Valor("SELECT OBSERVACAO FROM NFCE_SUPRIMENTO").toString(), "SUPRIMENTO");
        EXPECT_EQ(legenda, "Suprimento");
        EXPECT_TRUE(Impresso().contains("VALOR..............: 25,00"));
    }
}

// Cases: a valid manager who grants the supply, a cancelled login, a wrong password, and a second
// login that is refused with the same message.
INSTANTIATE_TEST_SUITE_P(Casos, SuprimentoSemDireito,
                         ::testing::Values(CasoSuprimento{"ana", "1111", ""}, CasoSuprimento{"", "", ""},
                                           CasoSuprimento{"ana", "0000", "Gerente - dados incorretos."},
                                           CasoSuprimento{"sara", "2222", "Gerente - dados incorretos."}));

// Without an open movement the operation stops before any screen, so no login is requested. With a
// movement but a cancelled manager login, the permission notice appears in a red-titled window and
// nothing is stored.
TEST_F(Lancamentos, SangriaSemDireitoAvisaAntesDoLoginESemMovimentoNaoPedeNada) {
    Loga("beto", "3333");
    Sangria();
    EXPECT_EQ(ambiente.interacao.Mensagens(), QStringList{"Não existe um movimento aberto."});
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());

    AbreSessao();
    RespondeLoginGerente("", "", true);
    Sangria();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), SemPermissao);
    EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SANGRIA").toInt(), 0);
}

TEST_F(Lancamentos, ValorInvalidoFicaNoDialogoECancelarNaoGuarda) {
    const int id = AbreSessao();
    Loga("ana", "1111");
    // Drives the dialog directly, with no responder; focus starts on the description field.
    TFValorReal dialogo("Sangria", "Informe o valor da sangria:");
    EXPECT_EQ(dialogo.Foco(), "edtDescricao");
    // Non-numeric and negative values keep the dialog open with mrNone and show the invalid-value
    // notice.
    for (const char* valor : {"abc", "-10,00"}) {
        dialogo.EditEntrada = valor;
        dialogo.Confirma();
        EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um Valor Válido!");
    }
    // Thousands separators in the Brazilian format are accepted: "1.000,00" parses to 1000.
    dialogo.EditEntrada = "1.000,00";
    dialogo.Confirma();
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(dialogo.Valor(), 1000);

    // Cancelling with Escape stores no row and leaves the total at zero.
    RespondeValor("x", "10", true);
    Sangria();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SANGRIA").toInt(), 0);
    EXPECT_DOUBLE_EQ(Total("TOTAL_SANGRIA", id), 0);
}

TEST_F(Lancamentos, FalhaDaImpressoraNaoDesfazOLancamento) {
    const int id = AbreSessao();
    Loga("ana", "1111");
    // Points the printer at a file inside a folder that does not exist, so printing fails. A
    // message must be shown, yet the withdrawal row and total must remain.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA=?",
                     {"file:" + ambiente.Pasta() + "nao/existe/recibo.txt"});
    RespondeValor("", "5");
    Sangria();
    EXPECT_FALSE(ambiente.interacao.UltimaMensagem().isEmpty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SANGRIA").toInt(), 1);
    EXPECT_DOUBLE_EQ(Total("TOTAL_SANGRIA", id), 5);
}

TEST_F(Lancamentos, ReciboSaiComOModeloEAPortaConfigurados) {
    AbreSessao();
    Loga("ana", "1111");
    // A relative file target resolves against the program folder, and the configured model decides
    // the initialisation bytes the file must start with.
    ambiente.Executa(ambiente.Local(),
                     "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA='file:recibo-relativo.txt', MODELO='1'");
    RespondeValor("", "5");
    Sangria();
    QFile recibo(ambiente.Pasta() + "recibo-relativo.txt"); // in the program folder, ESC/POS Epson
    ASSERT_TRUE(recibo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(recibo.readAll().startsWith("\x1b@"));
}

} // namespace
