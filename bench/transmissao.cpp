// Time of one NFC-e of 20 items through the whole issue of a paid sale: online (built from the
// stored sale, signed, checked against the schemas, sent to the local SEFAZ over mutual TLS on
// loopback, the answer read, the sale recorded with its protocol, the nfeProc file and the XML
// store written, the DANFE bytes written to a file port) and offline (the same without the
// send, printed as contingency).
#include "Comum.h"
#include "config/ArquivoIni.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/SefazNFCe.h"
#include "persistence/controller/TVendaController.h"

#include <QFile>
#include <signal.h>

namespace {

void Configura(const QString& coluna, const QString& valor) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("UPDATE NFCE_CONFIGURACAO SET %1=:p1").arg(coluna));
    q.bindValue(QStringLiteral(":p1"), valor);
    q.exec();
}

std::unique_ptr<TNfeCabecalhoVO> VendaDe20Itens(int numero) {
    TNfeCabecalhoVO cabecalho;
    cabecalho.IdEmpresa = 1;
    cabecalho.Serie = QStringLiteral("1");
    cabecalho.Numero = QString::number(numero).rightJustified(9, u'0');
    auto venda = TVendaController::Insere(cabecalho);
    double total = 0;
    for (int n = 1; n <= 20; ++n) {
        auto item = std::make_unique<TNfeDetalheVO>();
        item->IdNfeCabecalho = venda->Id;
        item->NumeroItem = n;
        item->Gtin = QString::number(100 + (n % 5) + 1);
        item->NomeProduto = QStringLiteral("PIZZA DE TESTE %1").arg(n);
        item->Cfop = 5102;
        item->Ncm = QStringLiteral("19059090");
        item->UnidadeComercial = QStringLiteral("UN");
        item->QuantidadeComercial = 1 + n % 3;
        item->ValorUnitarioComercial = 10.5 + n;
        item->ValorTotal = item->QuantidadeComercial * item->ValorUnitarioComercial;
        total += item->ValorTotal;
        venda->ListaNfeDetalheVO.Adiciona(std::move(item));
    }
    auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
    pagamento->IdNfceTipoPagamento = 1;
    pagamento->Valor = total;
    venda->ListaNfeFormaPagamentoVO.Adiciona(std::move(pagamento));
    venda->ValorTotal = Currency(total);
    venda->ValorTotalProdutos = Currency(total);
    return venda;
}

void Transmissao(benchmark::State& estado, bool offline) {
    qputenv("PDV_DEMO_FISCAL", "NFCE");
    bench::LojaDemo loja;
    qunsetenv("PDV_DEMO_FISCAL");
    auto operador = std::make_unique<TNfceOperadorVO>();
    operador->Id = 2;
    operador->Login = QStringLiteral("caixa");
    GetSessao().Usuario = std::move(operador);
    Configura(QStringLiteral("IMPRESSORA"),
              QStringLiteral("file:") + loja.Pasta() + QStringLiteral("cupom.prn"));
    Configura(QStringLiteral("ESCPOS"), QStringLiteral("SIM"));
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
        auto venda = VendaDe20Itens(++numero);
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
