#include "AmbienteFiscal.h"
#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/VendaFiscal.h"
#include "persistence/TSessaoUsuario.h"
#include "platform/sat/SAT.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <csignal>

namespace {

const char* const FiltroFilho = "--gtest_filter=EmissaoInterrompidaFilho.*";

// Two pizzas paid in cash.
void CompoeVenda(TNfeCabecalhoVO& venda) {
    AmbienteFiscal::AdicionaItem(venda, "101", "PIZZA GRANDE 2 SABORES", 2, 69.90);
    AmbienteFiscal::AdicionaPagamento(venda, 1, 150);
}

// The checkout that dies: this same program started again on the parent's installation,
// issuing one stored sale through the slow SAT. It never gets past the issue: the parent
// kills it while the device's answer is on its way.
TEST(EmissaoInterrompidaFilho, EmiteAVendaDoPai) {
    const QString pasta = qEnvironmentVariable("PDV_FILHO_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só roda como processo filho do teste de emissão interrompida";
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    Contexto contexto(pasta, interacao, relogio);
    EntraNoCaixaDoPai();
    auto venda = VendaFiscal::CarregaVenda(qEnvironmentVariableIntValue("PDV_FILHO_VENDA"));
    ASSERT_NE(venda, nullptr);
    CompoeVenda(*venda);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda);
    ADD_FAILURE() << "a emissão terminou antes de o processo ser encerrado: "
                  << interacao.UltimaMensagem().toStdString();
}

class EmissaoInterrompida : public AmbienteFiscal {
protected:
    QVariantList Linha(const QString& sql, const QVariantList& valores) {
        QSqlQuery q(ambiente.Local());
        q.prepare(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        QVariantList linha;
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                linha << q.value(i);
        return linha;
    }
    std::unique_ptr<TNfeCabecalhoVO> VendaPaga(const QString& numero) {
        auto venda = NovaVenda(numero, 139.80);
        CompoeVenda(*venda);
        return venda;
    }
    int Pendentes() { return Local("SELECT COUNT(*) FROM NFCE_SESSAO_FISCAL").toInt(); }

    // Runs the child on this installation and ends it with SIGKILL once the device has
    // answered the sale; gives the device's answer.
    QString EmiteEMata(int idVenda) {
        const QString marca = ambiente.Pasta() + "sat-respondeu.txt";
        Configura("BIBLIOTECASAT", QStringLiteral(SATLENTO_BIBLIOTECA));
        FDataModuleConexao().Conexao().close(); // the embedded engine: one process at a time
        FDataModuleConexao().ConexaoBalcao().close();
        QProcessEnvironment ambienteFilho = QProcessEnvironment::systemEnvironment();
        ambienteFilho.insert("PDV_FILHO_PASTA", ambiente.Pasta());
        ambienteFilho.insert("PDV_FILHO_VENDA", QString::number(idVenda));
        ambienteFilho.insert("SATLENTO_EMULADOR", QStringLiteral(SATEMULADOR_BIBLIOTECA));
        ambienteFilho.insert("SATLENTO_MARCA", marca);
        ambienteFilho.insert("SATLENTO_ESPERA", "120");
        QProcess filho;
        filho.setProcessEnvironment(ambienteFilho);
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {FiltroFilho});
        EXPECT_TRUE(filho.waitForStarted(10000));
        const QDeadlineTimer prazo(90000);
        while (!QFile::exists(marca) && filho.state() == QProcess::Running && !prazo.hasExpired())
            QThread::msleep(20);
        QThread::msleep(100); // the answer file is written whole before the pause
        const bool vivo = filho.state() == QProcess::Running;
        if (vivo)
            ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
        EXPECT_TRUE(filho.waitForFinished(10000));
        EXPECT_TRUE(vivo) << "o filho terminou antes de o SAT responder";
        EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);
        QFile arquivo(marca);
        const QString resposta =
            arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : "";
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
        Configura("BIBLIOTECASAT", QStringLiteral(SATEMULADOR_BIBLIOTECA));
        return resposta;
    }
};

TEST_F(EmissaoInterrompida, CFeEmitidoAntesDoSIGKILLERegistradoAoReiniciar) {
    PreparaSAT();
    auto venda = VendaPaga("000000031");
    ambiente.Executa(ambiente.Local(), "INSERT INTO FIN_LANCAMENTO_RECEBER (NUMERO_DOCUMENTO) VALUES ('31')");

    const QStringList resposta = EmiteEMata(venda->Id).split(u'|');
    ASSERT_GE(resposta.size(), 9) << resposta.join(u'|').toStdString();
    ASSERT_EQ(resposta.at(1), "06000");
    const QString chave = resposta.at(8); // "CFe" + 44 digits
    const int nCFe = chave.mid(3 + 31, 6).toInt();
    // Killed between the device and the record: the sale is not issued yet, but the session is known.
    EXPECT_EQ(Local("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toInt(), 0);
    EXPECT_FALSE(QFile::exists(ambiente.Pasta() + "Vendas/AD" + chave + ".xml"));
    EXPECT_EQ(Pendentes(), 1);

    // Starting again: configuring the SAT finds the session and records its CF-e.
    ambiente.interacao.respostas = {true}; // reprint the receipt
    ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Linha("SELECT STATUS_NOTA, CHAVECFE, CFE, NUMERO FROM NFE_CABECALHO WHERE ID=?", {venda->Id}),
              (QVariantList{3, chave, nCFe, QString::number(nCFe).rightJustified(9, u'0')}));
    EXPECT_EQ(Local("SELECT CFE FROM FIN_LANCAMENTO_RECEBER WHERE NUMERO_DOCUMENTO='31'").toInt(), nCFe);
    EXPECT_TRUE(QFile::exists(ambiente.Pasta() + "Vendas/AD" + chave + ".xml"));
    EXPECT_EQ(Pendentes(), 0);
    EXPECT_TRUE(
        ambiente.interacao.Mensagens().filter("foi emitido pelo SAT antes de uma interrupção").size() == 1)
        << ambiente.interacao.Mensagens().join('\n').toStdString();
    EXPECT_TRUE(Impresso().contains(Sat().CFe.DadosQRCode().left(44).toLatin1()));

    // The next sale gets the next number: none lost, none twice.
    auto seguinte = VendaPaga("000000032");
    GetEmissorFiscal().ConcluiEncerramentoVenda(*seguinte);
    ASSERT_TRUE(GetEmissorFiscal().UltimoDocumentoOk) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Local("SELECT CFE FROM NFE_CABECALHO WHERE ID=?", {seguinte->Id}).toInt(), nCFe + 1);
    EXPECT_EQ(Local("SELECT CFE FROM NFE_CABECALHO WHERE ID=?", {venda->Id}).toInt(), nCFe);
}

} // namespace
