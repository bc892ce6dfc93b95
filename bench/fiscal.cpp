// Time of the fiscal conclusion of a paid sale of 20 items through the SAT emulator:
// the CF-e built from the stored sale, sent, the answer read, the sale recorded as
// issued and the receipt translated into printer bytes written to a file port.
#include "VendaFiscalBench.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"

namespace {

void BM_ConclusaoFiscalDe20Itens(benchmark::State& estado) {
    bench::LojaDemo loja(QStringLiteral(SATEMULADOR_BIBLIOTECA));
    qputenv("SATEMULADOR_PASTA", (loja.Pasta() + QStringLiteral("satemulador")).toUtf8());
    auto operador = std::make_unique<TNfceOperadorVO>();
    operador->Id = 2;
    operador->Login = QStringLiteral("caixa");
    GetSessao().Usuario = std::move(operador);
    bench::Configura(QStringLiteral("IMPRESSORA"),
                     QStringLiteral("file:") + loja.Pasta() + QStringLiteral("cupom.prn"));
    bench::Configura(QStringLiteral("ESCPOS"), QStringLiteral("SIM"));

    EmissorFiscal& emissor = GetEmissorFiscal();
    SAT& sat = FDataModule().ACBrSAT1;
    const QString emitente = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
    if (!emissor.ConfiguraSAT() || sat.AtivarSAT(1, emitente, 35).codigoDeRetorno != 4000 ||
        sat.AssociarAssinatura(QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse) + emitente,
                               QString::fromLatin1(HomologacaoSAT::signAC))
                .codigoDeRetorno != 13000) {
        estado.SkipWithError("o emulador do SAT não ficou pronto");
        return;
    }

    for (auto _ : estado) {
        estado.PauseTiming();
        auto venda = bench::VendaDe20Itens(1);
        estado.ResumeTiming();
        emissor.ConcluiEncerramentoVenda(*venda, false);
        if (!emissor.UltimoDocumentoOk) {
            estado.SkipWithError("a venda não foi emitida");
            break;
        }
    }
}
BENCHMARK(BM_ConclusaoFiscalDe20Itens)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
