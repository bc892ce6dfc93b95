/*
 * Drives the checkout's function menu, the closed-session list and the cash slips against the
 * TesteCaixa fixture's demo store and scripted screens. Screens are answered by callbacks
 * registered by class name in ambiente.interacao.telas. Messages, windows and opened screens are
 * read back from ambiente.interacao, and printed slips are read from the fixture's receipt file.
 * MovimentosFechados prepares two closed sessions and one open one, Linha builds a payment-total
 * row of a slip, and TextoDoPdf turns a saved report into text with pdftotext.
 */
#include "CaixaTeste.h"

#include "cash/OperacoesCaixa.h"
#include "cash/ReciboCaixa.h"
#include "cash/TFIniciaMovimento.h"
#include "cash/TFrmFuncoes.h"
#include "cash/TFrmMovimento.h"
#include "config/ArquivoIni.h"
#include "relatorio/Visualizacao.h"

#include <QProcess>

namespace {

// Columns of 6, 22 and 13 characters make a 41-character row, the same width as the '=' rules. Id
// and description are padded on the right and the value on the left.
QString Linha(int id, const QString& descricao, const QString& valor) {
    return QString::number(id).leftJustified(6) + descricao.leftJustified(22) + valor.rightJustified(13);
}

TEST_F(TesteCaixa, ConferenciaDoExemploLinhaALinha) {
    // A float of 100, stored as a supply, then a withdrawal of 30 and a sale of 50.
    const int id = AbreSessao(100);
    GravaSangria(id, 30);
    Venda(id, 3, 50, {{1, 100}}); // 50,00 paid with 100,00
    const QStringList linhas = ReciboCaixa::Conferencia(*GetSessao().Movimento, ResumoMovimento::Calcula(id));
    const QString igual(41, '=');
    // Balance 120 = supply 100 - withdrawal 30 + sales 50. The cash row shows 50, the amount paid
    // less the change, not the 100 handed over.
    QStringList esperado = {"          CONFERENCIA DE CAIXA           ",
                            "</ae>DATA DE ABERTURA.....: 05/03/2026",
                            "HORA DE ABERTURA.....: 08:00:00",
                            "CAIXA1  OPERADOR.....: ana",
                            "MOVIMENTO............: " + QString::number(id),
                            "              DETALHAMENTO               ",
                            igual,
                            "SUPRIMENTO......: 100,00",
                            "SANGRIA.........: 30,00",
                            igual,
                            "      TOTAIS POR FORMAS DE PAGAMENTO     ",
                            igual,
                            "COD.  DESCRICAO                     VALOR",
                            Linha(1, "DINHEIRO", "50,00"),
                            igual,
                            "TOTAL VENDA.....: 50,00",
                            "SALDO EM CAIXA..: 120,00",
                            igual};
    // The slip ends with eleven empty lines and a final "." line, all compared exactly.
    esperado += QStringList(11, QString());
    esperado << ".";
    EXPECT_EQ(linhas, esperado);
}

// beto lacks the F6 right, so the key shows SemPermissao. The manager login is then answered with
// ana's credentials, which lets the check slip print with the float of 100 as the balance.
TEST_F(TesteCaixa, MenuSemDireitoPedeGerenteQueTenhaODireito) {
    AbreSessao(100);
    Loga("beto", "3333");
    RespondeLoginGerente("ana", "1111");
    TFrmFuncoes menu;
    EXPECT_TRUE(menu.TeclaPressionada(Qt::Key_F6, Qt::NoModifier));
    EXPECT_EQ(ambiente.interacao.Mensagens().first(), SemPermissao);
    EXPECT_EQ(ambiente.interacao.janelas.front().titulo, "Informação do Sistema");
    EXPECT_TRUE(Impresso().contains("CONFERENCIA DE CAIXA"));
    EXPECT_TRUE(Impresso().contains("SALDO EM CAIXA..: 100,00"));

    // TFrmMovimento is answered with cancel, so only its opening is recorded in telasAbertas.
    ambiente.interacao.telas["TFrmMovimento"] = [](QObject&) { return int(Tela::mrCancel); };
    // A wrong manager password stops F7 before the session screen opens.
    RespondeLoginGerente("ana", "errada");
    menu.Executa(Qt::Key_F7);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Gerente - dados incorretos.");
    EXPECT_FALSE(ambiente.interacao.telasAbertas.contains("TFrmMovimento"));
    // Logged in as ana, who has every right, F7 opens the screen directly.
    Loga("ana", "1111");
    menu.Executa(Qt::Key_F7);
    EXPECT_TRUE(ambiente.interacao.telasAbertas.contains("TFrmMovimento"));

    EXPECT_TRUE(menu.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(menu.ModalResult(), Tela::mrCancel);
    // The menu has 12 panels, and index 5 is the check-slip entry.
    EXPECT_EQ(TFrmFuncoes::Paineis().size(), 12);
    EXPECT_EQ(TFrmFuncoes::Paineis()[5].texto, "Emitir Conferência do Caixa");
}

TEST_F(TesteCaixa, FuncoesDoSATSoNumCaixaComSATEModoOffline) {
    Loga("ana", "1111");
    TFrmFuncoes menu;
    // In SAT mode, F9 fails on the missing device library and shows a red-titled window. After the
    // switch to NFCE, F11 is refused as unavailable for that application.
    menu.Executa(Qt::Key_F9); // the demo's device library is not installed here
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Biblioteca do SAT"));
    EXPECT_TRUE(ambiente.interacao.janelas.back().tituloVermelho);
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET APLICACAO='NFCE'");
    menu.Executa(Qt::Key_F11);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Função Não Disponível para esta Aplicação...");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do Sistema...");

    // F12 switches offline mode on and stores OFFLINE=SIM in section CONFIGURA of PARAM.ini in the
    // program folder.
    menu.Executa(Qt::Key_F12);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Modo OFLLINE ativo");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso do sistema.");
    EXPECT_EQ(ArquivoIni::Le(ambiente.Pasta() + "PARAM.ini", "CONFIGURA", "OFFLINE"), "SIM");
}

TEST_F(TesteCaixa, FecharMovimentoPeloMenuVoltaATelaPadrao) {
    AbreSessao();
    Loga("ana", "1111");
    // The closing screen closes itself with OK, which the menu treats as a confirmed close, so
    // TelaPadrao runs once.
    ambiente.interacao.telas["TFEncerraMovimento"] = [](QObject& t) {
        static_cast<Tela&>(t).Fecha(Tela::mrOk);
        return int(Tela::mrOk);
    };
    int telaPadrao = 0;
    TFrmFuncoes menu;
    menu.TelaPadrao = [&] { ++telaPadrao; };
    menu.Executa(Qt::Key_F2);
    EXPECT_EQ(telaPadrao, 1);
}

TEST_F(TesteCaixa, AbrirMovimentoPeloMenuMostraATelaPadrao) {
    // The opening screen is filled with ana's login and confirmed. Its modal result tells the menu
    // whether a session was opened, which is when TelaPadrao runs.
    ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject& t) {
        auto& tela = static_cast<TFIniciaMovimento&>(t);
        tela.Login = "ana";
        tela.Senha = "1111";
        tela.Confirma();
        return tela.ModalResult();
    };
    int telaPadrao = 0;
    TFrmFuncoes menu;
    menu.TelaPadrao = [&] { ++telaPadrao; };
    menu.Executa(Qt::Key_F1);
    ASSERT_TRUE(GetSessao().Movimento);
    EXPECT_EQ(telaPadrao, 1);
    menu.Executa(Qt::Key_F1); // already open: nothing changes on the screen
    EXPECT_EQ(telaPadrao, 1);
}

// ------------------------------------------------------------------ closed sessions

class MovimentosFechados : public TesteCaixa {
protected:
    // Two closed sessions of "ana": yesterday's and today's (the example's).
    void SetUp() override {
        // The base setup runs first, so the operators, receipt file and session objects exist
        // before sessions are added.
        TesteCaixa::SetUp();
        // The earlier session, with a float of 10, is rewritten as closed on the day before, with
        // 10 informed and no difference.
        ontem = AbreSessao(10);
        ambiente.Executa(
            ambiente.Local(),
            "UPDATE NFCE_MOVIMENTO SET STATUS_MOVIMENTO='F', DATA_ABERTURA=?, DATA_FECHAMENTO=?, "
            "HORA_FECHAMENTO='18:00:00', VALORINFORMADO=10, DIFERENCA=0 WHERE ID=?",
            {QDate(2026, 3, 4), QDate(2026, 3, 4), ontem});
        hoje = AbreSessao(50);
        GravaSangria(hoje, 30);
        // 120 in cash with 20 change, so 100 counts as cash sales.
        Venda(hoje, 3, 20, {{1, 120}});
        Venda(hoje, 3, 20, {{1, 40}, {3, 50}}); // change from the cash only
        ambiente.Executa(ambiente.Local(),
                         "UPDATE NFCE_MOVIMENTO SET STATUS_MOVIMENTO='F', DATA_FECHAMENTO=?, "
                         "HORA_FECHAMENTO='22:00:00', VALORINFORMADO=140, DIFERENCA=-30 WHERE ID=?",
                         {QDate(2026, 3, 5), hoje});
        AbreSessao(); // still open: never listed
        Loga("ana", "1111");
    }
    // Finds the model column behind the grid column with this name and returns the raw EditRole
    // value, not the displayed text.
    QVariant Campo(const TFrmMovimento& tela, int linha, const char* campo) {
        return tela.Movimentos.index(linha, tela.Grade().BuscaColuna(campo)->colunaModelo).data(Qt::EditRole);
    }
    int ontem = 0, hoje = 0;
};

// By default only sessions closed on the clock's day are listed, so only today's session appears.
TEST_F(MovimentosFechados, ListaOsFechadosDoPeriodoComOsTotais) {
    TFrmMovimento tela;
    tela.FormShow();
    ASSERT_EQ(tela.Movimentos.rowCount(), 1);
    EXPECT_EQ(Campo(tela, 0, "ID").toInt(), hoje);
    EXPECT_EQ(Campo(tela, 0, "OPERADOR").toString(), "ana");
    EXPECT_EQ(Campo(tela, 0, "STATUS").toString(), "FECHADO");
    EXPECT_EQ(Campo(tela, 0, "DATA").toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(Campo(tela, 0, "HORAFECH").toString(), "22:00:00");
    EXPECT_DOUBLE_EQ(Campo(tela, 0, "SUPRIMENTO").toDouble(), 50);
    EXPECT_DOUBLE_EQ(Campo(tela, 0, "SANGRIA").toDouble(), 30);
    EXPECT_DOUBLE_EQ(Campo(tela, 0, "VENDA").toDouble(), 170); // 100 + 20 + 50
    EXPECT_DOUBLE_EQ(Campo(tela, 0, "VALORINFORMADO").toDouble(), 140);
    EXPECT_DOUBLE_EQ(Campo(tela, 0, "DIF").toDouble(), -30);

    // Moving the start one day back brings in yesterday's session, listed after today's.
    tela.DataInicial = QDate(2026, 3, 4);
    tela.Atualiza();
    ASSERT_EQ(tela.Movimentos.rowCount(), 2);
    EXPECT_EQ(Campo(tela, 1, "ID").toInt(), ontem); // newest first
}

TEST_F(MovimentosFechados, ReimpressaoSemCodigoAgrupadaPorDescricaoSemGravarDiferenca) {
    // Type 50 gets the same description as the one on the 50 card payment, so the reprint, grouped
    // by description, shows 60 = 50 + 10 on one row. Cash shows 120 = (120 - 20) + (40 - 20), net
    // of change.
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO) VALUES (50, 'CARTAO DE CREDITO')");
    Venda(hoje, 3, 0, {{50, 10}});
    TFrmMovimento tela;
    tela.FormShow();
    tela.ReimprimirFechamento();
    const QString impresso = Impresso();
    EXPECT_TRUE(impresso.contains("           FECHAMENTO DO CAIXA           ")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("OPERADOR: ana"));
    EXPECT_TRUE(impresso.contains(QString("CARTAO DE CREDITO").leftJustified(22) +
                                  QString("60,00").rightJustified(13)));
    EXPECT_TRUE(
        impresso.contains(QString("DINHEIRO").leftJustified(22) + QString("120,00").rightJustified(13)));
    EXPECT_TRUE(impresso.contains("TOTAL INFORMADO.: 140,00"));
    EXPECT_TRUE(impresso.contains("DIFERENCA.......: 0,00"));
    EXPECT_FALSE(impresso.contains("VISTO DO CAIXA"));
    // The slip prints a difference of 0,00, yet the stored DIFERENCA must still be -30, so
    // reprinting does not rewrite the session.
    EXPECT_DOUBLE_EQ(Valor("SELECT DIFERENCA FROM NFCE_MOVIMENTO WHERE ID=?", {hoje}).toDouble(), -30);
}

// Returns empty if pdftotext fails to run, exits with an error or takes over 30 seconds. -layout
// keeps the report's columns on their lines, and "-" sends the text to standard output.
QString TextoDoPdf(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST_F(MovimentosFechados, ImprimirMostraORelatorioComTitulosLinhasETotalGeral) {
    const QString pdf = ambiente.Pasta() + "movimentos.pdf";
    // The preview screen is answered by saving the report as a PDF, whose text is then searched.
    ambiente.interacao.telas["Relatorio::Visualizacao"] = [&](QObject& t) {
        static_cast<Relatorio::Visualizacao&>(t).SalvaPdf(pdf);
        return int(Tela::mrOk);
    };
    TFrmMovimento tela;
    tela.FormShow();
    tela.DataInicial = QDate(2026, 3, 4);
    tela.Atualiza();
    tela.Imprimir();
    const QString texto = TextoDoPdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    for (const char* esperado :
         {"RELATÓRIO DE MOVIMENTOS FECHADOS", "CANTINA BELLA MASSA LTDA", "CNPJ: 08723218000186", "HORA FECH",
          "DIFERENCA", "04/03/2026", "18:00:00", "22:00:00", "170,00", "-30,00", "60,00", "Usuário: ana"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // An empty period shows a message instead of a report, so the preview stays opened just once,
    // from the first call.
    tela.DataInicial = tela.DataFinal = QDate(2026, 1, 1);
    tela.Atualiza();
    tela.Imprimir();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Sem Registros para visualização");
    EXPECT_EQ(ambiente.interacao.telasAbertas.count("Relatorio::Visualizacao"), 1);
}

} // namespace
