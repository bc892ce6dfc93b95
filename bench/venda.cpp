// The code line, the checkout's hot path: Enter on a GTIN until the item is stored
// with its ICMS row and stock change and the totals are shown again, on a local
// database of 100 000 products, 50 items per sale. Beside it, the floor: the same
// three writes as one bare transaction of prepared statements. Each runs with forced
// writes on (argument 1, as a real installation runs) and off (argument 0).
#include "checkout/VendaComum.h" // first: see there

#include "Comum.h"
#include "checkout/TFCaixa.h"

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
    std::vector<double> tempos;
    int n = 0;
    for (auto _ : estado) {
        if (n % ItensPorVenda == 0) {
            GetSessao().StatusCaixa = scAberto;
            caixa.TelaPadrao();
        }
        caixa.editCodigo = Gtin((n * 7919) % Produtos);
        QElapsedTimer tempo;
        tempo.start();
        caixa.ConfirmaCodigo();
        const double ms = tempo.nsecsElapsed() / 1e6;
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
        ++n;
        if (caixa.cdsProd.rowCount() != (n - 1) % ItensPorVenda + 1) {
            estado.SkipWithError("o item não entrou na venda");
            break;
        }
    }
    bench::Percentis(estado, tempos);
}
BENCHMARK(BM_ItemNaLinhaDeCodigo)
    ->ArgName("forcada")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

// The same three writes, bare: item, ICMS row and stock in one transaction.
void BM_PisoTresGravacoes(benchmark::State& estado) {
    Loja loja(estado.range(0) != 0);
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    std::vector<double> tempos;
    int n = 0;
    for (auto _ : estado) {
        QElapsedTimer tempo;
        tempo.start();
        banco.transaction();
        QSqlQuery item(banco), icms(banco), estoque(banco);
        item.prepare(
            "INSERT INTO NFE_DETALHE (ID_PRODUTO, ID_NFE_CABECALHO, NUMERO_ITEM, GTIN, NOME_PRODUTO, "
            "QUANTIDADE_COMERCIAL, VALOR_UNITARIO_COMERCIAL, VALOR_TOTAL) VALUES (?, 999999, ?, ?, "
            "'PRODUTO', 1, 1.99, 1.99) RETURNING ID");
        item.addBindValue(n % Produtos + 1);
        item.addBindValue(n + 1);
        item.addBindValue(Gtin(n % Produtos));
        item.exec();
        item.next();
        const int id = item.value(0).toInt();
        icms.prepare(
            "INSERT INTO NFE_DETALHE_IMPOSTO_ICMS (ID_NFE_DETALHE, CST_ICMS, ALIQUOTA_ICMS) VALUES (?, "
            "'000', 18)");
        icms.addBindValue(id);
        icms.exec();
        estoque.prepare("UPDATE PRODUTO SET QUANTIDADE_ESTOQUE = QUANTIDADE_ESTOQUE - 1 WHERE ID = ?");
        estoque.addBindValue(n % Produtos + 1);
        estoque.exec();
        if (!banco.commit()) {
            estado.SkipWithError("a transação não foi gravada");
            break;
        }
        const double ms = tempo.nsecsElapsed() / 1e6;
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
        ++n;
    }
    bench::Percentis(estado, tempos);
}
BENCHMARK(BM_PisoTresGravacoes)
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
