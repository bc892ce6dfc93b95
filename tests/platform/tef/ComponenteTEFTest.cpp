/*
 * Drives ComponenteTEF against the scripted client simulator of the AmbienteTEF fixture. Each
 * IniciaSimulador entry scripts how the client answers one request, in order. The tests call
 * Inicializar, CRT, printing, cancelling and recovery, then check several things: the simulator's
 * state per NSU, the operator messages, the printed copies, the journal reloaded from disk, and
 * whether the request and response folders are empty.
 */
#include "AmbienteTEF.h"

#include "platform/tef/DiarioTEF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace tef;

namespace {
// True when any string of textos contains trecho as a substring; an empty list gives false.
bool Contem(const QStringList& textos, const QString& trecho) {
    for (const QString& t : textos)
        if (t.contains(trecho))
            return true;
    return false;
}
} // namespace

TEST_F(AmbienteTEF, CartaoAprovadoImprimeEConfirmaDepoisDoDocumento) {
    IniciaSimulador({"aprova rede=VISANET bandeira=VISA parcelas=2"});
    QStringList requisicoes;
    // Runs before each request file is finished: it adds two extra fields and keeps the request
    // text, so the log can be checked for them right before the 999-999 terminator.
    tef.OnAntesFinalizarRequisicao = [&](ArquivoTEF& r) {
        r.Define(730, "1");
        r.Define(777, 777, "TESTE REDECARD");
        requisicoes << QString::fromLatin1(r.Texto());
    };
    tef.Config.ArqLog = pasta.filePath("tef.log");
    ASSERT_TRUE(tef.Inicializar(1));
    ASSERT_TRUE(tef.CRT(87.50, "03")) << mensagens.join('|').toStdString();

    ASSERT_EQ(tef.RespostasPendentes().size(), 1);
    const RespostaTEF& r = tef.RespostasPendentes().first();
    // 87.50 travels as the integer 8750, the amount in cents, and the log at 003-000 shows the
    // same number.
    EXPECT_EQ(r.ValorTotal(), 8750);
    EXPECT_EQ(r.Rede(), "VISANET");
    EXPECT_EQ(r.NomeAdministradora(), "VISA");
    EXPECT_EQ(r.Parcelas(), 2);
    EXPECT_EQ(r.DebitoOuCredito(), "C");
    EXPECT_FALSE(r.NSU().isEmpty());
    // Approved but not confirmed until the sale's document exists.
    EXPECT_EQ(EstadosSimulador().value(r.NSU()), "PENDENTE");
    EXPECT_TRUE(vias.isEmpty());
    const QString log = [&] {
        QFile f(tef.Config.ArqLog);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }();
    EXPECT_TRUE(log.contains("777-777 = TESTE REDECARD\r\n999-999 = 0"));
    // The ATV request is written before the card request, so the log holds both.
    EXPECT_TRUE(log.contains("000-000 = ATV")); // before the card
    EXPECT_TRUE(log.contains("003-000 = 8750\r\n004-000 = 0\r\n706-000 = 15"));

    const QString nsu = r.NSU();
    // Printing is what confirms the card: two copies, the client's first and the establishment's
    // second, then the NSU turns CONFIRMADA and nothing stays pending.
    tef.ImprimirTransacoesPendentes();
    ASSERT_EQ(vias.size(), 2);
    EXPECT_EQ(vias[0].first, 1);
    EXPECT_TRUE(vias[0].second.first().startsWith("VIA CLIENTE"));
    EXPECT_EQ(vias[1].first, 2);
    EXPECT_TRUE(vias[1].second.first().startsWith("VIA ESTABELECIMENTO"));
    EXPECT_EQ(EstadosSimulador().value(nsu), "CONFIRMADA");
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
    // The journal is reloaded from its file, so an empty Transacoes shows the confirmed card left
    // the file, not only memory; both folders must also be empty.
    DiarioTEF registro(diario);
    ASSERT_TRUE(registro.Carrega());
    EXPECT_TRUE(registro.Transacoes.isEmpty());
    EXPECT_TRUE(QDir(resp).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(req).entryList(QDir::Files).isEmpty());
}

TEST_F(AmbienteTEF, CartaoRecusadoMostraAMensagemDoCliente) {
    // The script writes the message with an underscore, and the operator must see it with a space.
    IniciaSimulador({"recusa mensagem=SALDO_INSUFICIENTE"});
    ASSERT_TRUE(tef.Inicializar());
    EXPECT_FALSE(tef.CRT(10, "03"));
    EXPECT_EQ(mensagens, QStringList{"SALDO INSUFICIENTE"});
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
    EXPECT_EQ(Estados(), QStringList{"RECUSADA"});
}

// Whatever is wrong with the client's answer: a clear message within the time-out, no card
// pending and nothing the client approved left confirmed or pending.
TEST_F(AmbienteTEF, RespostaDefeituosaDesfazSemDeixarCobranca) {
    // Each case pairs one scripted fault with the start of the message the operator must get.
    struct Caso {
        const char* passo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"aprova id=errado", "Inconsistência no campo 001-000 do arquivo IntPos.001"},
        {"aprova id=statuserrado", "Inconsistência no campo 001-000 do arquivo IntPos.Sts"},
        {"aprova valor=1", "Inconsistência no campo 003-000"},
        {"aprova sem=012-000", "Inconsistência no campo 012-000"},
        {"aprova sem=009-000", "Inconsistência no campo 009-000"},
        {"lixo", "Inconsistência no campo 999-999"},
        {"aprova incompleto", "Inconsistência no campo 999-999"},
        {"aprova status=nenhum", "TEF não responde"},
    };
    QStringList roteiro;
    for (const Caso& c : casos)
        roteiro << c.passo;
    // All faults go into one script and each CRT below consumes the next step, in the order of
    // casos.
    IniciaSimulador(roteiro);
    ASSERT_TRUE(tef.Inicializar());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.passo);
        mensagens.clear();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(tef.CRT(25.10, "03"));
        // Even the fault where no status arrives must end within 15 seconds.
        EXPECT_LT(t.elapsed(), 15000);
        ASSERT_FALSE(mensagens.isEmpty());
        EXPECT_TRUE(mensagens.first().startsWith(QString::fromUtf8(c.mensagem)))
            << mensagens.join('|').toStdString();
        EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
        // Whatever went wrong, the client must not be left holding a pending or confirmed charge.
        EXPECT_FALSE(Estados().contains("PENDENTE"));
        EXPECT_FALSE(Estados().contains("CONFIRMADA"));
    }
    // After every fault the request folder is empty, so no client can pick up a stale request.
    EXPECT_TRUE(QDir(req).entryList(QDir::Files).isEmpty());
}

TEST_F(AmbienteTEF, RespostaEmDuasEtapasComLinhasSoLFEhAceita) {
    // The answer arrives in two steps, with LF-only line ends and unquoted values, and must still
    // parse and confirm.
    IniciaSimulador({"aprova duasetapas lf semaspas"});
    ASSERT_TRUE(tef.Inicializar());
    ASSERT_TRUE(tef.CRT(5, "03")) << mensagens.join('|').toStdString();
    tef.ImprimirTransacoesPendentes();
    EXPECT_EQ(Estados(), QStringList{"CONFIRMADA"});
}

TEST_F(AmbienteTEF, SemClienteOuSemPastasAvisaENaoDeixaRequisicao) {
    // No IniciaSimulador call, so nothing answers; CRT must give up in under 6 seconds.
    ASSERT_TRUE(tef.Inicializar());
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(tef.CRT(10, "03"));
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_EQ(mensagens, QStringList{"TEF não responde"});
    // A client started later must not find the abandoned request.
    EXPECT_TRUE(QDir(req).entryList(QDir::Files).isEmpty());

    // A second component whose response folder points to a path that does not exist; Inicializar
    // must refuse with a "não encontrada" message.
    ComponenteTEF semPasta;
    Configura(semPasta);
    semPasta.Config.PastaResposta = pasta.filePath("nao-existe");
    mensagens.clear();
    EXPECT_FALSE(semPasta.Inicializar());
    EXPECT_TRUE(Contem(mensagens, "não encontrada")) << mensagens.join('|').toStdString();

    // Root ignores file permissions, so the read-only request folder check runs only for other
    // users.
    if (::geteuid() != 0) {
        QFile::setPermissions(req, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ComponenteTEF somenteLeitura;
        Configura(somenteLeitura);
        mensagens.clear();
        EXPECT_FALSE(somenteLeitura.Inicializar());
        EXPECT_TRUE(Contem(mensagens, "Sem permissão de escrita")) << mensagens.join('|').toStdString();
        // Write permission is restored so the request folder can be used again after this check.
        QFile::setPermissions(req, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(AmbienteTEF, OperadorInterrompeAntesDoCliente) {
    IniciaSimulador({"aprova status=2000"});
    ASSERT_TRUE(tef.Inicializar());
    int esperas = 0;
    // Called while waiting for a file; the first IntPos.Sts wait passes and the second sets
    // interromper, which must end CRT with an "interrompida" message and no pending card.
    tef.OnAguardaResp = [&](const QString& arquivo, int, bool& interromper) {
        if (arquivo == "IntPos.Sts" && ++esperas > 1)
            interromper = true; // the ATV passes, the card's wait is interrupted
    };
    EXPECT_FALSE(tef.CRT(10, "03"));
    EXPECT_TRUE(Contem(mensagens, "interrompida"));
    EXPECT_TRUE(tef.RespostasPendentes().isEmpty());
}

TEST_F(AmbienteTEF, VariosCartoesConfirmaOAnteriorEDesfazTudoAoCancelar) {
    IniciaSimulador({"aprova", "aprova", "aprova"});
    ASSERT_TRUE(tef.Inicializar());
    // The second CRT confirms the first card before sending its own, so only the last one stays
    // pending.
    ASSERT_TRUE(tef.CRT(10, "03"));
    const QString primeiro = tef.RespostasPendentes()[0].NSU();
    ASSERT_TRUE(tef.CRT(20, "04"));
    const QString segundo = tef.RespostasPendentes()[1].NSU();
    // The client takes the second card only with the first confirmed.
    EXPECT_EQ(EstadosSimulador().value(primeiro), "CONFIRMADA");
    EXPECT_EQ(EstadosSimulador().value(segundo), "PENDENTE");

    // Cancelling treats the two differently: the confirmed card becomes CANCELADA and the pending
    // one DESFEITA, and each yields one cancel message, giving the count of 2.
    tef.CancelarTransacoesPendentes();
    EXPECT_EQ(EstadosSimulador().value(primeiro), "CANCELADA");
    EXPECT_EQ(EstadosSimulador().value(segundo), "DESFEITA");
    EXPECT_EQ(mensagens.filter("Transação TEF cancelada").size(), 2);
    DiarioTEF registro(diario);
    ASSERT_TRUE(registro.Carrega());
    EXPECT_TRUE(registro.Transacoes.isEmpty());
}

TEST_F(AmbienteTEF, VariosCartoesImprimeNaOrdem) {
    IniciaSimulador({"aprova bandeira=VISA", "aprova bandeira=ELO"});
    ASSERT_TRUE(tef.Inicializar());
    ASSERT_TRUE(tef.CRT(10, "03"));
    ASSERT_TRUE(tef.CRT(20, "04"));
    tef.ImprimirTransacoesPendentes();
    // Two copies per card make 4; the brand on the second line of the first copy and of the last
    // copy shows the cards print in CRT order.
    ASSERT_EQ(vias.size(), 4);
    EXPECT_TRUE(vias[0].second[1].startsWith("VISA"));
    EXPECT_TRUE(vias[3].second[1].startsWith("ELO"));
    EXPECT_EQ(Estados(), (QStringList{"CONFIRMADA", "CONFIRMADA"}));
}

TEST_F(AmbienteTEF, PixMostraOQRCodeEnquantoEspera) {
    IniciaSimulador({"pix espera=1200"});
    ASSERT_TRUE(tef.Inicializar());
    ASSERT_TRUE(tef.CRT(30, "17"));
    // qrCodes gets two values: the code shown while waiting and an empty string once the answer
    // arrives.
    ASSERT_EQ(qrCodes.size(), 2);
    EXPECT_TRUE(qrCodes[0].startsWith("000201"));
    EXPECT_TRUE(qrCodes[1].isEmpty()); // gone with the answer
}

// A crash leaves the journal; the next start confirms the card of an issued sale and
// undoes any other, and tells the operator which.
TEST_F(AmbienteTEF, RecuperacaoDepoisDeQueda) {
    // vendaEmitida is what OnVendaEmitida returns for the journal's sale; estadoFinal, mensagem
    // and viasImpressas are what recovery must lead to.
    struct Caso {
        int vendaEmitida;
        const char* estadoFinal;
        const char* mensagem;
        int viasImpressas;
    };
    const Caso casos[] = {
        {0, "DESFEITA", "Transação TEF cancelada", 0},
        {-1, "DESFEITA", "Transação TEF cancelada", 0},
        {1, "CONFIRMADA", "Transação TEF pendente confirmada", 2},
    };
    // One approval per case, since each case runs a fresh CRT.
    IniciaSimulador({"aprova", "aprova", "aprova"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estadoFinal);
        QString nsu;
        {
            // Allocated on the heap and destroyed at the end of the block with the card still
            // pending; this stands for the checkout dying while the journal stays on disk.
            auto antes = std::make_unique<ComponenteTEF>();
            Configura(*antes);
            antes->Venda = "VENDA-1";
            ASSERT_TRUE(antes->Inicializar());
            ASSERT_TRUE(antes->CRT(12.34, "03"));
            nsu = antes->RespostasPendentes().first().NSU();
        } // the checkout dies here
        ASSERT_EQ(EstadosSimulador().value(nsu), "PENDENTE");

        ComponenteTEF depois;
        Configura(depois);
        QString vendaConsultada;
        depois.OnVendaEmitida = [&](const QString& venda) {
            vendaConsultada = venda;
            return c.vendaEmitida;
        };
        mensagens.clear();
        vias.clear();
        // Recovery must ask about the sale stored in the journal; only a return of 1 confirms and
        // prints two copies, while 0 and -1 both undo.
        EXPECT_TRUE(depois.RecuperaTransacoes());
        EXPECT_EQ(vendaConsultada, "VENDA-1");
        EXPECT_EQ(EstadosSimulador().value(nsu), c.estadoFinal);
        EXPECT_TRUE(Contem(mensagens, c.mensagem)) << mensagens.join('|').toStdString();
        EXPECT_EQ(vias.size(), c.viasImpressas);
        DiarioTEF registro(diario);
        ASSERT_TRUE(registro.Carrega());
        EXPECT_TRUE(registro.Transacoes.isEmpty());
    }
}

TEST_F(AmbienteTEF, RecuperacaoAdotaRespostaQueChegouComOCaixaParado) {
    // The checkout died waiting: the journal has the request, the answer is in the folder.
    DiarioTEF registro(diario);
    const qlonglong id = registro.ProximoId();
    TransacaoDiario t;
    t.Id = id;
    t.Comando = "CRT";
    t.Valor = 990;
    t.Venda = "VENDA-9";
    registro.Transacoes << t;
    ASSERT_TRUE(registro.Grava());
    // The answer's 001-000 carries the journal's id so recovery can match it to the entry.
    QFile f(QDir(resp).filePath("INTPOS.001"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        QStringLiteral("000-000 = CRT\r\n001-000 = %1\r\n003-000 = 990\r\n009-000 = 0\r\n010-000 = REDE\r\n"
                       "012-000 = 555\r\n027-000 = X\r\n028-000 = 1\r\n029-001 = \"VIA\"\r\n999-999 = 0\r\n")
            .arg(id)
            .toLatin1());
    f.close();
    IniciaSimulador();
    // Returning 0 says the sale was not issued, so the adopted card must be undone.
    tef.OnVendaEmitida = [](const QString&) { return 0; };
    // Inicializar alone runs the recovery, and the message is built from the file: REDE, NSU 555
    // and 990 cents shown as 9,90.
    ASSERT_TRUE(tef.Inicializar());
    EXPECT_TRUE(Contem(mensagens, "Transação TEF cancelada\nRede: REDE\nNSU: 555\nValor: 9,90"))
        << mensagens.join('|').toStdString();
    EXPECT_TRUE(QDir(resp).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(registro.Carrega());
    EXPECT_TRUE(registro.Transacoes.isEmpty());
}
