// A series of NFC-e sales through the local SEFAZ while it fails in every way it can and
// while the checkout dies (SIGKILL) at each step of the send-and-record path; after each, the
// checkout starts again and recovers, and the sales, their files, the XML store and SEFAZ's
// own state must tell the same story: each sale authorised once, under one key.
#include "VendasCaixa.h"

#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "SefazLocal.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/EtapasEnvioNFCe.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/VendasPendentes.h"
#include "fiscal/XMLBanco.h"
#include "persistence/TSessaoUsuario.h"
#include "platform/nfe/LeituraNFe.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>

namespace {

// The checkout that dies: this program started again on the parent's installation, issuing
// one stored sale; it kills itself when the send reaches the step it was given ("etapa" or
// "etapa#n" for its n-th time), after leaving a mark that it got there.
TEST(SerieDeFalhasNFCeFilho, EmiteAteAEtapa) {
    const QString pasta = qEnvironmentVariable("PDV_SERIE_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só roda como processo filho da série de falhas";
    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    relogio.Define(QDateTime::currentDateTime());
    Contexto contexto(pasta, interacao, relogio);
    EntraNoCaixaDoPai();

    const QStringList alvo = qEnvironmentVariable("PDV_SERIE_ETAPA").split(u'#');
    const int vez = alvo.value(1, QStringLiteral("1")).toInt();
    int vistas = 0;
    EtapasEnvioNFCe::Observa([&](const char* etapa) {
        if (alvo.first() != QLatin1String(etapa) || ++vistas != vez)
            return;
        QFile marca(pasta + QStringLiteral("etapa-atingida"));
        if (marca.open(QIODevice::WriteOnly))
            marca.write(etapa);
        marca.close();
        ::raise(SIGKILL);
    });
    auto venda = VendaFiscal::CarregaVenda(qEnvironmentVariableIntValue("PDV_SERIE_VENDA"));
    ASSERT_NE(venda, nullptr);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    ADD_FAILURE() << "a emissão terminou sem passar pela etapa " << alvo.join(u'#').toStdString() << ": "
                  << interacao.UltimaMensagem().toStdString();
}

class SerieDeFalhasNFCe : public VendasCaixa {
protected:
    void SetUp() override {
        VendasCaixa::SetUp();
        ASSERT_NO_FATAL_FAILURE(IniciaNFCe());
        ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
    }

    // Two pizzas rung up on the sale screen and paid in cash: the stored sale a close issues.
    int VendaPaga() {
        caixa->editCodigo = QStringLiteral("2*101");
        caixa->ConfirmaCodigo();
        EXPECT_EQ(GetSessao().StatusCaixa, scVendaEmAndamento);
        const int id = GetSessao().VendaAtual ? GetSessao().VendaAtual->Id : 0;
        GetSessao().VendaAtual.reset();
        caixa->TelaPadrao();
        GetSessao().StatusCaixa = scAberto;
        ambiente.Executa(
            ambiente.Local(),
            QStringLiteral(
                "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, ID_NFCE_TIPO_PAGAMENTO, VALOR, "
                "ESTORNO) VALUES (?, 1, 139.80, 'N')"),
            {id});
        vendas << id;
        return id;
    }

    void Emite(int id) {
        auto venda = VendaFiscal::CarregaVenda(id);
        ASSERT_NE(venda, nullptr);
        GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    }

    // The close of sale `id` in a checkout that dies at `etapa`.
    void EmiteEMorre(int id, const QString& etapa) {
        const QString marca = ambiente.Pasta() + QStringLiteral("etapa-atingida");
        QFile::remove(marca);
        FDataModuleConexao().Conexao().close(); // the embedded engine: one process at a time
        FDataModuleConexao().ConexaoBalcao().close();
        QProcessEnvironment ambienteFilho = QProcessEnvironment::systemEnvironment();
        ambienteFilho.insert(QStringLiteral("PDV_SERIE_PASTA"), ambiente.Pasta());
        ambienteFilho.insert(QStringLiteral("PDV_SERIE_VENDA"), QString::number(id));
        ambienteFilho.insert(QStringLiteral("PDV_SERIE_ETAPA"), etapa);
        QProcess filho;
        filho.setProcessEnvironment(ambienteFilho);
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SerieDeFalhasNFCeFilho.*")});
        EXPECT_TRUE(filho.waitForStarted(10000));
        if (!filho.waitForFinished(90000)) {
            ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
            filho.waitForFinished(10000);
            ADD_FAILURE() << "o filho não terminou em " << etapa.toStdString();
        }
        EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit) << etapa.toStdString();
        EXPECT_TRUE(QFile::exists(marca)) << "o filho não chegou a " << etapa.toStdString();
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
    }

    // The checkout starting again: the interrupted sends are settled, then the offline notes
    // are sent and the sales never issued are issued, as the sales list does.
    void Reinicia() {
        ASSERT_TRUE(GetEmissorFiscal().ConfiguraSAT()) << ambiente.interacao.UltimaMensagem().toStdString();
        VendasPendentes pendentes(*caixa);
        pendentes.EsperaEntreVendasMs = 0;
        pendentes.VerificaVendasPendetes();
        pendentes.VerificaVendasRejeitadas();
    }

    // Every sale authorised once under the key SEFAZ holds; its row, its files, the XML store
    // and SEFAZ agree; nothing is left half done.
    void ConfereConsistencia(const std::string& quando) {
        SCOPED_TRACE(quando);
        const QStringList autorizadas = sefaz->Autorizadas();
        QSet<QString> numeros;
        for (const QString& chave : autorizadas)
            EXPECT_FALSE(Contem(numeros, chave.mid(22, 12)))
                << "número autorizado duas vezes: " << chave.toStdString();
        EXPECT_EQ(autorizadas.size(), vendas.size()) << autorizadas.join(u' ').toStdString();
        QSet<QString> chaves;
        for (int id : vendas) {
            QSqlQuery q(ambiente.Local());
            q.prepare(QStringLiteral("SELECT STATUS_NOTA, CONTINGENCIA, CHAVECFE, CFE, COMPRA_PEDIDO, NUMERO "
                                     "FROM NFE_CABECALHO WHERE ID=?"));
            q.addBindValue(id);
            ASSERT_TRUE(q.exec() && q.next()) << "venda " << id;
            const QString chave = q.value(2).toString().trimmed();
            SCOPED_TRACE("venda " + std::to_string(id) + " " + chave.toStdString());
            EXPECT_EQ(q.value(0).toInt(), 3);
            EXPECT_EQ(q.value(1).toString(), "NAO");
            EXPECT_TRUE(autorizadas.contains(chave));
            EXPECT_FALSE(Contem(chaves, chave));
            EXPECT_EQ(q.value(3).toInt(), chave.mid(25, 9).toInt());
            EXPECT_EQ(q.value(5).toString().toInt(), chave.mid(25, 9).toInt());
            const QString protocolo = q.value(4).toString();
            EXPECT_EQ(protocolo.size(), 15);
            QFile arquivo(ambiente.Pasta() + QStringLiteral("Vendas/") + chave +
                          QStringLiteral("-procNfe.xml"));
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            const LeituraNFe::Processado proc = LeituraNFe::LeNfeProc(arquivo.readAll());
            EXPECT_EQ(proc.Protocolo.chNFe, chave);
            EXPECT_EQ(proc.Protocolo.nProt, protocolo);
            const QByteArray guardada = XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfce);
            ASSERT_FALSE(guardada.isEmpty()) << "sem a nota no banco de XML";
            EXPECT_EQ(LeituraNFe::LeNfeProc(guardada).Protocolo.nProt, protocolo);
        }
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM NFCE_SESSAO_FISCAL")), 0);
    }

    static bool Contem(QSet<QString>& vistos, const QString& valor) {
        const bool contem = vistos.contains(valor);
        vistos.insert(valor);
        return contem;
    }

    QList<int> vendas;
};

TEST_F(SerieDeFalhasNFCe, FalhasDaSefazEQuedasDoCaixaEmCadaEtapa) {
    // Each fault of SEFAZ in turn, in this process; the time-out is 1.5 s.
    const QStringList falhas{
        QStringLiteral("NFeAutorizacao4 atraso 4000"),
        QStringLiteral("NFeAutorizacao4 queda"),
        QStringLiteral("NFeAutorizacao4 http 503"),
        QStringLiteral("NFeAutorizacao4 lote-em-processamento"),
        QStringLiteral("NFeAutorizacao4 autoriza-e-derruba"),
    };
    for (const QString& falha : falhas) {
        sefaz->Falhas({falha});
        Emite(VendaPaga());
        EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk)
            << falha.toStdString() << ": " << ambiente.interacao.UltimaMensagem().toStdString();
        sefaz->Falhas({});
        Reinicia();
        ConfereConsistencia(falha.toStdString());
    }

    // The checkout killed at each step of the path, with SEFAZ answering or failing.
    struct Queda {
        const char* falha;
        const char* etapa;
    } quedas[] = {
        {"", "nota-gerada"},
        {"", "envio-registrado"},
        {"", "resposta-recebida"},
        {"", "procnfe-gravado"},
        {"", "venda-registrada"},
        {"", "xml-banco-gravado"},
        {"NFeAutorizacao4 autoriza-e-derruba", "resposta-recebida"},
        {"NFeAutorizacao4 http 503", "nota-gerada#2"},
        {"NFeAutorizacao4 http 503", "offline-registrada"},
    };
    for (const Queda& queda : quedas) {
        const std::string caso = std::string(queda.etapa) + " " + queda.falha;
        sefaz->Falhas(QString::fromUtf8(queda.falha).isEmpty() ? QStringList{}
                                                               : QStringList{QString::fromUtf8(queda.falha)});
        EmiteEMorre(VendaPaga(), QString::fromUtf8(queda.etapa));
        sefaz->Falhas({});
        Reinicia();
        ConfereConsistencia(caso);
    }

    // No number was skipped: nothing to void, and the next sale takes the next number.
    InutilizacaoNFCe::InutilizaNumeracao(false);
    EXPECT_TRUE(sefaz->Inutilizadas().isEmpty());
    Emite(VendaPaga());
    ConfereConsistencia("depois da série");
}

} // namespace
