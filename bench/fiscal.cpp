// Time of the fiscal conclusion of a paid sale of 20 items through the SAT emulator:
// the CF-e built from the stored sale, sent, the answer read, the sale recorded as
// issued and the receipt translated into printer bytes written to a file port.
#include "Comum.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "persistence/controller/TVendaController.h"

namespace {

void Configura(const QString& coluna, const QString& valor) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("UPDATE NFCE_CONFIGURACAO SET %1=:p1").arg(coluna));
    q.bindValue(QStringLiteral(":p1"), valor);
    q.exec();
}

std::unique_ptr<TNfeCabecalhoVO> VendaDe20Itens() {
    TNfeCabecalhoVO cabecalho;
    cabecalho.IdEmpresa = 1;
    cabecalho.Serie = QStringLiteral("1");
    cabecalho.Numero = QStringLiteral("000000001");
    auto venda = TVendaController::Insere(cabecalho);
    double total = 0;
    for (int numero = 1; numero <= 20; ++numero) {
        auto item = std::make_unique<TNfeDetalheVO>();
        item->IdNfeCabecalho = venda->Id;
        item->NumeroItem = numero;
        item->Gtin = QString::number(100 + (numero % 5) + 1);
        item->NomeProduto = QStringLiteral("PIZZA DE TESTE %1").arg(numero);
        item->Cfop = 5102;
        item->UnidadeComercial = QStringLiteral("UN");
        item->QuantidadeComercial = 1 + numero % 3;
        item->ValorUnitarioComercial = 10.5 + numero;
        item->ValorTotal = item->QuantidadeComercial * item->ValorUnitarioComercial;
        total += item->ValorTotal;
        venda->ListaNfeDetalheVO.Adiciona(std::move(item));
    }
    auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
    pagamento->IdNfceTipoPagamento = 1;
    pagamento->Valor = total;
    venda->ListaNfeFormaPagamentoVO.Adiciona(std::move(pagamento));
    venda->ValorTotal = Currency(total);
    return venda;
}

void BM_ConclusaoFiscalDe20Itens(benchmark::State& estado) {
    bench::LojaDemo loja(QStringLiteral(SATEMULADOR_BIBLIOTECA));
    qputenv("SATEMULADOR_PASTA", (loja.Pasta() + QStringLiteral("satemulador")).toUtf8());
    auto operador = std::make_unique<TNfceOperadorVO>();
    operador->Id = 2;
    operador->Login = QStringLiteral("caixa");
    GetSessao().Usuario = std::move(operador);
    Configura(QStringLiteral("IMPRESSORA"),
              QStringLiteral("file:") + loja.Pasta() + QStringLiteral("cupom.prn"));
    Configura(QStringLiteral("ESCPOS"), QStringLiteral("SIM"));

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
        auto venda = VendaDe20Itens();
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
