// Time of one NFC-e of 20 items through the whole issue of a paid sale: online (built from the
// stored sale, signed, checked against the schemas, sent to the local SEFAZ over mutual TLS on
// loopback, the answer read, the sale recorded with its protocol, the nfeProc file and the XML
// store written, the DANFE bytes written to a file port) and offline (the same without the
// send, printed as contingency).
#include "VendaFiscalBench.h"
#include "config/ArquivoIni.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/SefazNFCe.h"

#include <QFile>
#include <signal.h>

namespace {

void Transmissao(benchmark::State& estado, bool offline) {
    qputenv("PDV_DEMO_FISCAL", "NFCE");
    bench::LojaDemo loja;
    qunsetenv("PDV_DEMO_FISCAL");
    auto operador = std::make_unique<TNfceOperadorVO>();
    operador->Id = 2;
    operador->Login = QStringLiteral("caixa");
    GetSessao().Usuario = std::move(operador);
    bench::Configura(QStringLiteral("IMPRESSORA"),
                     QStringLiteral("file:") + loja.Pasta() + QStringLiteral("cupom.prn"));
    bench::Configura(QStringLiteral("ESCPOS"), QStringLiteral("SIM"));
    QSqlQuery(FDataModuleConexao().Conexao()).exec(QStringLiteral("UPDATE PRODUTO SET NCM='19059090'"));
    QFile(loja.Pasta() + QStringLiteral("desabilita.txt")).open(QIODevice::WriteOnly);
    ArquivoIni param(loja.Pasta() + QStringLiteral("PARAM.ini"));
    param.EscreveTexto(QStringLiteral("SEFAZ"), QStringLiteral("Simulador"),
                       QStringLiteral(SEFAZSIMULADOR_PROGRAMA));
    param.EscreveTexto(QStringLiteral("CONFIGURA"), QStringLiteral("OFFLINE"),
                       offline ? QStringLiteral("SIM") : QString());
    param.Salva();
    SefazNFCe::IniciaSimuladorSefaz();

    EmissorFiscal& emissor = GetEmissorFiscal();
    int numero = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto venda = bench::VendaDe20Itens(++numero);
        estado.ResumeTiming();
        emissor.ConcluiEncerramentoVenda(*venda, false);
        if (!emissor.UltimoDocumentoOk) {
            estado.SkipWithError("a venda não foi emitida");
            break;
        }
    }
    QFile pid(loja.Pasta() + QStringLiteral("SEFAZ/simulador.pid"));
    if (pid.open(QIODevice::ReadOnly))
        ::kill(pid_t(pid.readAll().trimmed().toLongLong()), SIGTERM);
}

void BM_NFCeOnlineDe20Itens(benchmark::State& estado) {
    Transmissao(estado, false);
}
BENCHMARK(BM_NFCeOnlineDe20Itens)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NFCeOfflineDe20Itens(benchmark::State& estado) {
    Transmissao(estado, true);
}
BENCHMARK(BM_NFCeOfflineDe20Itens)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
