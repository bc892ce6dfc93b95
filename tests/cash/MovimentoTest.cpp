/*
 * Covers the movement lifecycle: opening through TFIniciaMovimento, resuming a movement found open
 * through TFMovimentoAberto, and closing through TFEncerraMovimento and EncerraMovimento(). Tests
 * either drive a screen object directly or register a handler in ambiente.interacao.telas, which
 * fills and confirms the screen when production code opens it. Input-box texts and yes/no answers
 * are queued in ambiente.interacao.textos and respostas and consumed in order. Each test then
 * checks the messages shown, the NFCE_MOVIMENTO, NFCE_SUPRIMENTO and NFCE_FECHAMENTO rows, the
 * session state, or slips compared line by line.
 */
#include "CaixaTeste.h"

#include "ServicoFabricanteLocal.h"
#include "Util/Biblioteca.h"
#include "cash/OperacoesCaixa.h"
#include "cash/ReciboCaixa.h"
#include "cash/TFEncerraMovimento.h"
#include "cash/TFIniciaMovimento.h"
#include "cash/TFMovimentoAberto.h"
#include "config/ArquivoIni.h"

#include <QDir>
#include <QFile>

namespace {

// Builds one payment-method row of the closing report: the code is left-justified to 6 columns,
// the description to 22 and the value right-justified to 13, giving 41 columns. For example,
// Linha(1, "DINHEIRO", "100,00") yields "1" and five spaces, "DINHEIRO" padded to 22, then seven
// spaces and "100,00". Longer text is not truncated.
QString Linha(int id, const QString& descricao, const QString& valor) {
    return QString::number(id).leftJustified(6) + descricao.leftJustified(22) + valor.rightJustified(13);
}

// ------------------------------------------------------------------ opening

struct CasoAbertura {
    const char* login;
    const char* senha;
    const char* fundo;
    bool abre;
    double suprimento; // stored supply, 0 for none
    const char* mensagem;
};

class Abertura : public TesteCaixa, public ::testing::WithParamInterface<CasoAbertura> {};

TEST_P(Abertura, SoGerenteOuSupervisorAbreEOFundoViraSuprimento) {
    const CasoAbertura caso = GetParam();
    // FormShow loads the logins and turns and puts focus on the fund field.
    TFIniciaMovimento tela;
    tela.FormShow();
    EXPECT_TRUE(tela.Logins.contains("ana"));
    EXPECT_EQ(tela.Turnos.index(0, 1).data().toString(), "INTEGRAL");
    EXPECT_EQ(tela.Foco(), "FundoCaixa");
    tela.Login = caso.login;
    tela.Senha = caso.senha;
    tela.FundoCaixa = caso.fundo;
    // When Confirma rejects the input, the modal result stays mrNone and neither a movement nor a
    // supply row is written.
    tela.Confirma();

    EXPECT_EQ(ambiente.interacao.Mensagens().first(), QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_MOVIMENTO").toInt(), caso.abre ? 1 : 0);
    EXPECT_EQ(tela.ModalResult(), caso.abre ? Tela::mrOk : Tela::mrNone);
    if (!caso.abre) {
        EXPECT_FALSE(GetSessao().Movimento);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SUPRIMENTO").toInt(), 0);
        return;
    }
    ASSERT_TRUE(GetSessao().Movimento);
    const TNfceMovimentoVO& m = *GetSessao().Movimento;
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(m.StatusMovimento, "A");
    // The login that opens the movement is recorded as both the operator and the authorising
    // manager or supervisor.
    EXPECT_EQ(m.IdNfceOperador, IdOperador(caso.login));
    EXPECT_EQ(m.IdGerenteSupervisor, IdOperador(caso.login));
    EXPECT_EQ(m.IdNfceCaixa, 1);
    EXPECT_EQ(m.IdNfceTurno, 1);
    EXPECT_EQ(m.HoraAbertura, "10:30:00");
    EXPECT_DOUBLE_EQ(m.TotalSuprimento, caso.suprimento);
    // A zero fund opens the movement without a supply row; a positive fund becomes a supply with
    // the observation "Abertura do Caixa".
    if (caso.suprimento > 0) {
        EXPECT_EQ(
            Valor("SELECT OBSERVACAO FROM NFCE_SUPRIMENTO WHERE ID_NFCE_MOVIMENTO=?", {m.Id}).toString(),
            "Abertura do Caixa");
        EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM NFCE_SUPRIMENTO").toDouble(), caso.suprimento);
    } else {
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_SUPRIMENTO").toInt(), 0);
    }
    EXPECT_TRUE(Impresso().contains("ABERTURA DE CAIXA"));
    // The expected amount uses the same number mask as the slip, so a zero fund still prints a
    // SUPRIMENTO line.
    EXPECT_TRUE(Impresso().contains("SUPRIMENTO...: " + FormatFloat("##,###,##0.00", caso.suprimento)));
}

// Cases: two logins allowed to open, with different funds; a zero fund; a login without the
// required access level; a wrong password; and a negative and a non-numeric fund, both rejected as
// invalid values.
INSTANTIATE_TEST_SUITE_P(
    Casos, Abertura,
    ::testing::Values(CasoAbertura{"ana", "1111", "1.000,00", true, 1000, "Movimento aberto com sucesso."},
                      CasoAbertura{"sara", "2222", "50,00", true, 50, "Movimento aberto com sucesso."},
                      CasoAbertura{"ana", "1111", "0,00", true, 0, "Movimento aberto com sucesso."},
                      CasoAbertura{"beto", "3333", "10,00", false, 0,
                                   "Gerente ou Supervisor: nível de acesso incorreto."},
                      CasoAbertura{"ana", "errada", "10,00", false, 0, "Operador: dados incorretos."},
                      CasoAbertura{"ana", "1111", "-5,00", false, 0, "Informe um Valor Válido!"},
                      CasoAbertura{"ana", "1111", "dez", false, 0, "Informe um Valor Válido!"}));

// The slip is compared exactly, including the "</ae>" markers that begin the first and fourth
// lines.
TEST_F(TesteCaixa, SlipDeAberturaLinhaALinha) {
    const int id = AbreSessao(50);
    const QStringList linhas = ReciboCaixa::Abertura(*GetSessao().Movimento, 50);
    const QString igual(41, '='), traco = " ________________________________________ ";
    QStringList esperado = {"</ae>" + igual,
                            "             ABERTURA DE CAIXA ",
                            "",
                            "</ae>DATA DE ABERTURA  : 05/03/2026",
                            "HORA DE ABERTURA  : 08:00:00",
                            "CAIXA1  OPERADOR.....: ana",
                            "MOVIMENTO: " + QString::number(id),
                            igual,
                            "",
                            "SUPRIMENTO...: 50,00",
                            "",
                            "",
                            "",
                            traco,
                            "              VISTO DO CAIXA              ",
                            "",
                            "",
                            "",
                            "",
                            traco,
                            "           VISTO DO SUPERVISOR            "};
    // Eleven blank lines and a lone "." close the slip.
    esperado += QStringList(11, QString());
    esperado << ".";
    EXPECT_EQ(linhas, esperado);
}

TEST_F(TesteCaixa, AberturaLimpaOModoOfflineEComSessaoAbertaNaoAbreOutra) {
    // The offline flag is set first so the test can check that opening clears it.
    ArquivoIni::Grava(ambiente.Pasta() + "PARAM.ini", "CONFIGURA", "OFFLINE", "SIM");
    // This handler leaves the fund field as the screen shows it and only fills the credentials.
    ambiente.interacao.telas["TFIniciaMovimento"] = [](QObject& t) {
        auto& tela = static_cast<TFIniciaMovimento&>(t);
        tela.Login = "ana";
        tela.Senha = "1111";
        tela.Confirma();
        return tela.ModalResult();
    };
    IniciaMovimento();
    EXPECT_EQ(ArquivoIni::Le(ambiente.Pasta() + "PARAM.ini", "CONFIGURA", "OFFLINE"), "");
    // The second call finds the open movement and refuses before showing the screen, so only one
    // screen was opened and one movement row exists.
    IniciaMovimento();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Já existe um movimento aberto.");
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_MOVIMENTO").toInt(), 1);
}

// ------------------------------------------------------------------ session found open

TEST_F(TesteCaixa, MovimentoAbertoConfirmaComASenhaDoOperadorEVoltaDaSaidaTemporaria) {
    // Status "T" marks a temporary exit; confirming with the right password must set it back to
    // "A".
    const int id = AbreSessao(0, "T");
    TFMovimentoAberto tela;
    tela.FormShow();
    // The title joins the turn, the terminal and the opening date and time with " - ".
    EXPECT_EQ(tela.Titulo, "INTEGRAL - Terminal: CAIXA1 - Data Abertura: 05/03/2026 - 08:00:00");
    EXPECT_EQ(tela.Login, "ana");

    // F12 acts as the confirm button. A wrong password shows the notice, returns focus to the
    // password field and keeps the screen open.
    tela.Senha = "9999";
    tela.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Operador: dados incorretos.");
    EXPECT_EQ(tela.Foco(), "Senha");
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);

    tela.Senha = "1111";
    tela.ConfirmarClick();
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(GetSessao().StatusCaixa, scAberto);
    EXPECT_EQ(GetSessao().LoginOperador, "ana");
    EXPECT_EQ(Valor("SELECT STATUS_MOVIMENTO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).toString(), "A");
}

TEST_F(TesteCaixa, MovimentoAbertoAvisaContingenciaPendenteECancelarEncerraOPrograma) {
    AbreSessao();
    // A contingency note with status 3, issued before the session, makes the confirm path warn
    // about pending contingency sales.
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFE_CABECALHO (STATUS_NOTA, CONTINGENCIA, DATA_HORA_EMISSAO) VALUES (3, 'SIM', ?)",
        {QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
    QList<bool> barra;
    // Records each request to show or hide the taskbar.
    ambiente.contexto->BarraTarefas = [&](bool exibe) { barra << exibe; };
    TFMovimentoAberto tela;
    tela.FormShow();
    tela.Senha = "1111";
    tela.ConfirmarClick();
    EXPECT_TRUE(ambiente.interacao.Mensagens().first().startsWith(
        "Existem Vendas Emitidas em Contingência que Precisam ser validadas..."));

    // A fresh screen cancelled with Escape ends with mrCancel. Across both screens, the taskbar
    // callback must have been called exactly once, with true.
    TFMovimentoAberto outra;
    outra.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(outra.ModalResult(), Tela::mrCancel);
    EXPECT_EQ(barra, QList<bool>{true});
}

// The start-of-day checks of "Confirmar (F12)": the SEFAZ address list of the maker's
// service and a newer program version waiting to be installed.
TEST_F(TesteCaixa, MovimentoAbertoAtualizaListaSefazEAvisaNovaVersao) {
    AbreSessao();
    // A local HTTP service that answers the maker's endpoints. Its port is written to PARAM.ini so
    // that confirming the screen contacts it.
    ServicoFabricanteLocal servico;
    ArquivoIni param(ambiente.Pasta() + "PARAM.ini");
    param.EscreveTexto("FABRICANTE", "Servidor", "127.0.0.1");
    param.EscreveInteiro("FABRICANTE", "Porta", servico.Porta());
    param.Salva();
    // The served list has one section with six service keys; the test expects it installed byte
    // for byte as nfce-webservices.ini.
    QByteArray lista = "[SP_2]\n";
    for (const char* chave : {"NFeAutorizacao", "NFeRetAutorizacao", "NFeInutilizacao",
                              "NFeConsultaProtocolo", "NFeStatusServico", "NFeRecepcaoEvento"})
        lista += QByteArray(chave) + "=https://sefaz.nova/" + chave + "\n";
    // The version endpoint reports "31", which must end up in NFCE_CONFIGURACAO.URLVERSAO.
    servico.Define("/api/urlsefaz/versao", 200, R"({"versao":"31"})");
    servico.Define("/api/urlsefaz/baixar", 200, lista, "application/octet-stream");
    QDir().mkpath(ambiente.Pasta() + "Atualizacao");
    QFile relacao(ambiente.Pasta() + "Atualizacao/Relacao.txt");
    ASSERT_TRUE(relacao.open(QIODevice::WriteOnly));
    // A pending package listed in Relacao.txt triggers the new-version notice, which must be the
    // only message shown.
    relacao.write("pdv-1.1.zip|04/03/2026\r\n");
    relacao.close();

    TFMovimentoAberto tela;
    tela.FormShow();
    tela.Senha = "1111";
    tela.ConfirmarClick();
    EXPECT_EQ(ambiente.interacao.Mensagens(),
              QStringList{"Existe uma nova versão do sistema disponível para atualização."});
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    // Trimmed so any padding of the stored column does not affect the comparison.
    EXPECT_EQ(Valor("SELECT URLVERSAO FROM NFCE_CONFIGURACAO").toString().trimmed(), "31");
    QFile instalada(ambiente.Pasta() + "nfce-webservices.ini");
    ASSERT_TRUE(instalada.open(QIODevice::ReadOnly));
    EXPECT_EQ(instalada.readAll(), lista);
}

// ------------------------------------------------------------------ closing

class Fechamento : public TesteCaixa {
protected:
    // The closing screen answered by a manager, with the counted cash.
    void RespondeFechamento(const QString& gerente, const QString& senha) {
        // Fills the manager credentials and confirms; the counted cash is then asked in an input
        // box that reads from ambiente.interacao.textos.
        ambiente.interacao.telas["TFEncerraMovimento"] = [=](QObject& t) {
            auto& tela = static_cast<TFEncerraMovimento&>(t);
            tela.LoginGerente = gerente;
            tela.Senha = senha;
            tela.Confirma();
            return tela.ModalResult();
        };
    }
    // Strips control characters except newline (0x0a sits outside both ranges), so printer
    // commands embedded in the text do not break the line-by-line comparison.
    QStringList LinhasImpressas() const {
        QString texto = Impresso();
        texto.remove(QRegularExpression("[\\x00-\\x09\\x0b-\\x1f]"));
        return texto.split('\n');
    }
};

TEST_F(Fechamento, RelatorioDoExemploLinhaALinha) {
    // Worked numbers: fund 50, withdrawal 30, a cash sale of 100 paid with 120, a card sale of 50,
    // and a sale never issued that is ignored. Cash on hand is 50 + 100 − 30 = 120 and total sold
    // is 150. Counted cash is 140, so the stored difference is 20.
    const int id = AbreSessao(50);
    GravaSangria(id, 30);
    Venda(id, 3, 20, {{1, 120}}); // cash 100,00 paid with 120,00
    Venda(id, 3, 0, {{3, 50}});   // card
    Venda(id, 0, 0, {{1, 999}});  // never issued
    Loga("ana", "1111");
    RespondeFechamento("ana", "1111");
    // The counted cash typed into the input box after the manager confirms.
    ambiente.interacao.textos = {QString("140,00")};
    // The closing time is set here so the report and HORA_FECHAMENTO show it.
    ambiente.relogio.Define(QDateTime(QDate(2026, 3, 5), QTime(22, 15, 30)));

    EXPECT_TRUE(EncerraMovimento());

    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Movimento encerrado com sucesso.");
    EXPECT_FALSE(GetSessao().Movimento);
    QSqlQuery q(ambiente.Local());
    q.exec("SELECT STATUS_MOVIMENTO, VALORINFORMADO, DIFERENCA, DATA_FECHAMENTO, HORA_FECHAMENTO "
           "FROM NFCE_MOVIMENTO WHERE ID=" +
           QString::number(id));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "F");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 140);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 20);
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(q.value(4).toString(), "22:15:30");

    const QString igual(41, '='), igual43(43, '='), traco = "   ________________________________________   ";
    QStringList esperado = {igual,
                            "           FECHAMENTO DE CAIXA           ",
                            igual,
                            "",
                            "DATA DE ABERTURA.....: 05/03/2026",
                            "HORA DE ABERTURA.....: 08:00:00",
                            "DATA DE FECHAMENTO...: 05/03/2026",
                            "HORA DE FECHAMENTO...: 22:15:30",
                            "CAIXA1  OPERADOR.....: ana",
                            "MOVIMENTO............: " + QString::number(id),
                            igual,
                            "              DETALHAMENTO               ",
                            igual,
                            "SUPRIMENTO......: 50,00",
                            "SANGRIA.........: 30,00",
                            igual,
                            "      TOTAIS POR FORMAS DE PAGAMENTO     ",
                            igual,
                            "COD.  DESCRICAO                     VALOR",
                            igual,
                            Linha(3, "CARTAO DE CREDITO", "50,00"),
                            Linha(1, "DINHEIRO", "100,00"),
                            igual43,
                            "TOTAL VENDA.....: 150,00",
                            igual43,
                            "TOTAL INFORMADO.: 140,00",
                            "SALDO EM CAIXA..: 120,00",
                            igual43,
                            "DIFERENCA.......: 20,00",
                            igual43};
    // Five blank lines, the cashier and supervisor signature blocks, seven blank lines and a final
    // "." end the report.
    esperado += QStringList(5, QString());
    esperado << traco << "                VISTO DO CAIXA                "
             << ""
             << ""
             << "" << traco << "              VISTO DO SUPERVISOR             ";
    esperado += QStringList(7, QString());
    esperado << ".";
    const QStringList impresso = LinhasImpressas();
    // Only the leading lines are compared; if the print is shorter, the full printed text is
    // dumped to help diagnose.
    ASSERT_GE(impresso.size(), esperado.size()) << Impresso().toStdString();
    EXPECT_EQ(impresso.mid(0, esperado.size()), esperado);
}

TEST_F(Fechamento, TrocoDeUmaVendaComDuasLinhasEmDinheiroSaiUmaVezSo) {
    const int id = AbreSessao();
    Venda(id, 3, 20, {{1, 70}, {1, 50}, {3, 30}}); // 100,00 in cash, 30,00 on card
    const ResumoMovimento r = ResumoMovimento::Calcula(id);
    ASSERT_EQ(r.formas.size(), 2);
    // In this case, index 1 of formas is the cash entry.
    EXPECT_DOUBLE_EQ(r.formas[1].valor, 100);
    EXPECT_DOUBLE_EQ(r.dinheiro, 100);
    EXPECT_DOUBLE_EQ(r.totalVenda, 130);
}

TEST_F(Fechamento, SemVendasORelatorioNaoTemLinhasDeFormaEOSaldoEOSuprimento) {
    const int id = AbreSessao(80);
    const ResumoMovimento r = ResumoMovimento::Calcula(id);
    const QStringList linhas = ReciboCaixa::Fechamento(*GetSessao().Movimento, r, 80);
    // With no sales, the column header is followed by its separator and then directly by the
    // 43-character line, so there are no payment-method rows.
    const int cabecalho = linhas.indexOf("COD.  DESCRICAO                     VALOR");
    EXPECT_EQ(linhas[cabecalho + 2], QString(43, '='));
    EXPECT_TRUE(linhas.contains("TOTAL VENDA.....: 0,00"));
    // Cash on hand equals the fund of 80, and passing 80 as the counted amount leaves a zero
    // difference.
    EXPECT_TRUE(linhas.contains("SALDO EM CAIXA..: 80,00"));
    EXPECT_TRUE(linhas.contains("DIFERENCA.......: 0,00"));
}

// One authorisation scenario for closing by an operator who lacks the MF2 right.
struct CasoDireito {
    const char* gerente; // empty: the login is cancelled
    const char* senha;
    const char* mensagem; // after the first "no right" notice; empty for none
    bool abreTela;
};

class DireitoFechamento : public Fechamento, public ::testing::WithParamInterface<CasoDireito> {};

TEST_P(DireitoFechamento, SemMF2UmGerenteComMF2Autoriza) {
    const CasoDireito caso = GetParam();
    // An extra manager-level login whose MF2 right is switched off; the last case uses it.
    Operador("gil", "4444", "G", "SIM");
    Direito("gil", "MF2", "NAO");
    AbreSessao();
    Loga("beto", "3333");
    RespondeLoginGerente(caso.gerente, caso.senha, QString(caso.gerente).isEmpty());
    // The closing screen is cancelled if it opens, so EncerraMovimento returns false in every
    // case; only whether the screen opened is checked.
    ambiente.interacao.telas["TFEncerraMovimento"] = [](QObject& t) {
        static_cast<Tela&>(t).Fecha(Tela::mrCancel);
        return int(Tela::mrCancel);
    };
    EXPECT_FALSE(EncerraMovimento());
    const QStringList mensagens = ambiente.interacao.Mensagens();
    ASSERT_GE(mensagens.size(), 1);
    // The permission notice always comes first, in a red-titled window; any second message comes
    // from the manager login.
    EXPECT_EQ(mensagens[0], SemPermissao);
    EXPECT_EQ(mensagens.value(1), QString::fromUtf8(caso.mensagem));
    EXPECT_EQ(ambiente.interacao.telasAbertas.contains("TFEncerraMovimento"), caso.abreTela);
    EXPECT_TRUE(ambiente.interacao.janelas[0].tituloVermelho);
}

// Cases: a valid manager opens the screen; a cancelled login; a wrong password; a refused login;
// and a manager without MF2, who gets the permission notice again.
INSTANTIATE_TEST_SUITE_P(Casos, DireitoFechamento,
                         ::testing::Values(CasoDireito{"ana", "1111", "", true},
                                           CasoDireito{"", "", "", false},
                                           CasoDireito{"ana", "errada", "Gerente - dados incorretos.", false},
                                           CasoDireito{"sara", "2222", "Gerente - dados incorretos.", false},
                                           CasoDireito{"gil", "4444", SemPermissao, false}));

TEST_F(Fechamento, SemMovimentoAbertoAvisaEJaNaoAbreATela) {
    Loga("ana", "1111");
    EXPECT_FALSE(EncerraMovimento());
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Não existe um movimento aberto.");
    EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty());
}

TEST_F(Fechamento, ValorContadoInvalidoOuZeroRecusadoNaoGuardaNada) {
    const int id = AbreSessao();
    Loga("ana", "1111");
    TFEncerraMovimento tela;
    tela.FormShow();
    EXPECT_EQ(tela.Operador, "ana");
    EXPECT_EQ(tela.Terminal, "CAIXA1");
    EXPECT_EQ(tela.Turno, "INTEGRAL");
    tela.LoginGerente = "ana";

    // The manager credentials are checked before any counted amount is requested.
    tela.Senha = "errada";
    tela.Confirma();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Operador: dados incorretos.");

    tela.Senha = "1111";
    // Three queued input-box answers feed the next three confirms: text containing a letter, zero,
    // then a cancelled box (nullopt). The single false answer declines the zero question.
    ambiente.interacao.textos = {QString("12a,00"), QString("0,00"), std::nullopt};
    ambiente.interacao.respostas = {false};
    tela.Confirma(); // letters
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um Valor Válido!");
    tela.Confirma(); // zero, not confirmed
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "Deseja realmente informar o saldo de caixa como ZERO (0,00) ?");
    // The zero question's window title is built from the operator's display name.
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, NomeOperadorTela() + ", Atenção !");
    tela.Confirma(); // input box cancelled
    EXPECT_EQ(tela.ModalResult(), Tela::mrNone);
    EXPECT_EQ(Valor("SELECT STATUS_MOVIMENTO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).toString(), "A");
    EXPECT_TRUE(Valor("SELECT VALORINFORMADO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).isNull());

    // Answering yes to a zero amount closes the movement and stores 0 as the counted value.
    ambiente.interacao.textos = {QString("0")};
    ambiente.interacao.respostas = {true};
    tela.Confirma();
    EXPECT_EQ(tela.ModalResult(), Tela::mrOk);
    EXPECT_EQ(Valor("SELECT STATUS_MOVIMENTO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).toString(), "F");
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORINFORMADO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).toDouble(), 0);
}

// Entries added on the closing screen are written immediately, so cancelling the screen keeps them
// while the movement stays open.
TEST_F(Fechamento, EncerrantesGuardadosNaHoraSobrevivemAoCancelamento) {
    const int id = AbreSessao();
    {
        TFEncerraMovimento tela;
        tela.FormShow();
        ASSERT_EQ(tela.TiposPagamento.first(), "A PRAZO");
        tela.TipoSelecionado = tela.TiposPagamento.indexOf("DINHEIRO");
        // Non-numeric, zero and negative values are all refused for an entry.
        for (const char* valor : {"abc", "0", "-3,00"}) {
            tela.Valor = valor;
            tela.Adicionar();
            EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um Valor Válido!");
        }
        // -1 means no payment type is selected.
        tela.TipoSelecionado = -1;
        tela.Valor = "10,00";
        tela.Adicionar();
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Informe um tipo de Pagamento Válido!");

        tela.TipoSelecionado = tela.TiposPagamento.indexOf("DINHEIRO");
        tela.Valor = "1.250,50";
        tela.Adicionar();
        tela.TipoSelecionado = tela.TiposPagamento.indexOf("PIX");
        tela.Valor = "30";
        tela.Adicionar();
        EXPECT_EQ(tela.Entradas.rowCount(), 2);
        // The total sums the entries, 1.250,50 + 30 = 1.280,50. After each add, the value field is
        // cleared and focus returns to the type list.
        EXPECT_EQ(tela.Total, "1.280,50");
        EXPECT_EQ(tela.Valor, "");
        EXPECT_EQ(tela.Foco(), "TipoPagamento");

        // Row 1 is the second entry; removing it drops it from the total and, as the checks below
        // show, from storage.
        tela.EntradaSelecionada = 1;
        tela.Remover();
        EXPECT_EQ(tela.Total, "1.250,50");
        // Leaving the value field with "0" adds nothing and moves focus to the manager login.
        tela.Valor = "0";
        tela.SaiValor();
        EXPECT_EQ(tela.Foco(), "LoginGerente");
        tela.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_EQ(tela.ModalResult(), Tela::mrCancel);
    }
    // Only the remaining cash entry is stored in NFCE_FECHAMENTO.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_FECHAMENTO WHERE ID_NFCE_MOVIMENTO=?", {id}).toInt(), 1);
    EXPECT_EQ(Valor("SELECT TIPO_PAGAMENTO FROM NFCE_FECHAMENTO").toString(), "DINHEIRO");
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM NFCE_FECHAMENTO").toDouble(), 1250.5);
    EXPECT_EQ(Valor("SELECT STATUS_MOVIMENTO FROM NFCE_MOVIMENTO WHERE ID=?", {id}).toString(), "A");
}

} // namespace
