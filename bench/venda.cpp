// The code line, the checkout's hot path: Enter on a GTIN until the item is stored
// with its ICMS row and stock change and the totals are shown again, on a local
// database of 100 000 products, 50 items per sale. Beside it, the floor: the same
// three writes as one bare transaction of prepared statements, through the Qt driver
// and kept prepared. Each runs with forced writes on (argument 1, as a real
// installation runs) and off (argument 0).
#include "checkout/VendaComum.h" // first: see there

#include "Comum.h"
#include "checkout/TFCaixa.h"
#include "config/ComandoFirebird.h"
#include "persistence/Transacao.h"

#include <QElapsedTimer>

namespace {

constexpr int Produtos = 100000;
constexpr int ItensPorVenda = 50;

QString Gtin(int n) {
    return QString::number(7890000000000LL + n);
}

// The demo installation with 100 000 more products and an open cash session.
struct Loja : bench::LojaDemo {
    explicit Loja(bool gravacaoForcada) : LojaDemo({}, gravacaoForcada, Carrega) {
        GetSessao().PopulaObjetosPrincipais();
    }

    static void Carrega() {
        bench::Executa(
            QString(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO PRODUTO (GTIN, NOME, DESCRICAO_PDV, VALOR_VENDA, ID_UNIDADE_PRODUTO, UNIDADE, "
                "CST, CFOP, PICMS, ORIGEM, PROMO, QUANTIDADE_ESTOQUE) VALUES (7890000000000 + :I, "
                "'PRODUTO ' || :I, 'PRODUTO ' || :I, 1.99 + MOD(:I, 100), 2, 'UN', '000', '5102', 18, "
                "'0', 'N', 1000); I = I + 1; END END")
                .arg(Produtos));
        bench::Executa(
            "INSERT INTO NFCE_MOVIMENTO (ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
            "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 2, 1, 1, CURRENT_DATE, '08:00:00', "
            "'A')");
        bench::Executa("INSERT INTO NFE_CABECALHO (ID, NUMERO) VALUES (999999, '1')");
    }
};

void BM_ItemNaLinhaDeCodigo(benchmark::State& estado) {
    Loja loja(estado.range(0) != 0);
    TFCaixa caixa;
    std::vector<double> primeiros;
    int n = 0;
    const auto iniciaVenda = [&] {
        if (n % ItensPorVenda != 0)
            return;
        GetSessao().StatusCaixa = scAberto;
        caixa.TelaPadrao();
    };
    bench::MedePassos(estado, iniciaVenda, [&] {
        caixa.editCodigo = Gtin((n * 7919) % Produtos);
        QElapsedTimer tempo;
        tempo.start();
        caixa.ConfirmaCodigo();
        if (n % ItensPorVenda == 0)
            primeiros.push_back(tempo.nsecsElapsed() / 1e6);
        ++n;
        if (caixa.cdsProd.rowCount() != (n - 1) % ItensPorVenda + 1)
            throw std::runtime_error("o item não entrou na venda");
    });
    // The first item of each sale also starts the sale (its header stored and read back).
    std::sort(primeiros.begin(), primeiros.end());
    if (!primeiros.empty())
        estado.counters["primeiro_da_venda_ms"] = primeiros[primeiros.size() / 2];
}
BENCHMARK(BM_ItemNaLinhaDeCodigo)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

constexpr const char* InsereItem =
    "INSERT INTO NFE_DETALHE (ID_PRODUTO, ID_NFE_CABECALHO, NUMERO_ITEM, GTIN, NOME_PRODUTO, "
    "QUANTIDADE_COMERCIAL, VALOR_UNITARIO_COMERCIAL, VALOR_TOTAL) VALUES (?, 999999, ?, ?, 'PRODUTO', 1, "
    "1.99, 1.99) RETURNING ID";
constexpr const char* InsereIcms =
    "INSERT INTO NFE_DETALHE_IMPOSTO_ICMS (ID_NFE_DETALHE, CST_ICMS, ALIQUOTA_ICMS) VALUES (?, '000', 18)";
constexpr const char* BaixaEstoque =
    "UPDATE PRODUTO SET QUANTIDADE_ESTOQUE = QUANTIDADE_ESTOQUE - 1 WHERE ID = ?";

// The floor: the same three writes, bare, in one transaction through the Qt driver,
// which prepares each statement in the transaction that runs it.
void BM_PisoTresGravacoes(benchmark::State& estado) {
    Loja loja(estado.range(0) != 0);
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    int n = 0;
    bench::MedePassos(estado, [&] {
        Transacao transacao(banco);
        QSqlQuery item(banco), icms(banco), estoque(banco);
        item.prepare(InsereItem);
        item.addBindValue(n % Produtos + 1);
        item.addBindValue(n + 1);
        item.addBindValue(Gtin(n % Produtos));
        item.exec();
        item.next();
        icms.prepare(InsereIcms);
        icms.addBindValue(item.value(0).toInt());
        icms.exec();
        estoque.prepare(BaixaEstoque);
        estoque.addBindValue(n % Produtos + 1);
        estoque.exec();
        transacao.Confirma();
        ++n;
    });
}
BENCHMARK(BM_PisoTresGravacoes)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

// The lower floor: the same three writes with their statements kept prepared
// (client API), as the code line now stores them.
void BM_PisoTresGravacoesMantidas(benchmark::State& estado) {
    Loja loja(estado.range(0) != 0);
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    ComandoFirebird item(InsereItem), icms(InsereIcms), estoque(BaixaEstoque);
    int n = 0;
    bench::MedePassos(estado, [&] {
        TransacaoFirebird transacao(banco);
        item.Atribui(0, n % Produtos + 1);
        item.Atribui(1, n + 1);
        item.Atribui(2, Gtin(n % Produtos));
        item.Executa(transacao);
        item.Proxima();
        icms.Atribui(0, item.Valor(0).toInt());
        icms.Executa(transacao);
        estoque.Atribui(0, n % Produtos + 1);
        estoque.Executa(transacao);
        transacao.Confirma();
        ++n;
    });
}
BENCHMARK(BM_PisoTresGravacoesMantidas)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
