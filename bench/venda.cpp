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
#include "integration/Integrador.h"
#include "persistence/Transacao.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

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

// Integration runs one after another on a thread of their own for as long as the object
// lives, each with work to do: 20 000 changed products of the back office to import (the
// local product table written in lots, as the code line writes items) and 200 issued sales
// to send, marked pending again before every run. The back office is the demo's, an
// embedded database in the installation, as in the program's demo.
class IntegracaoContinua {
public:
    static constexpr int ProdutosRetaguarda = 20000;
    static constexpr int VendasPendentes = 200;

    IntegracaoContinua() : m_configuracao(ConfiguracaoIntegrador::DoPrograma(true)) {
        QSqlQuery balcao(FDataModuleConexao().ConexaoBalcao());
        if (!balcao.exec(
                QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                        "INSERT INTO TBPRODUTO (ID,CODIGO,DESCRICAO,UNIDADE,VENDA,REVENDA,CAIXA1,CFOPV,CST,"
                        "TECF) VALUES (1000000 + :I, '9' || LPAD(:I, 12, '0'), 'PRODUTO ' || :I, 'UN', 2.5, "
                        "1, 'S', "
                        "'5102', '0102', 'NN'); I = I + 1; END END")
                    .arg(ProdutosRetaguarda)))
            qFatal("%s", qPrintable(balcao.lastError().text()));
        bench::Executa(
            QString(
                "EXECUTE BLOCK AS DECLARE V INTEGER = 0; DECLARE I INTEGER; DECLARE ID INTEGER; BEGIN "
                "WHILE (V < %1) DO BEGIN INSERT INTO NFE_CABECALHO (NUMERO,CODIGO_NUMERICO,CFE,SERIE,"
                "CODIGO_MODELO,DATA_HORA_EMISSAO,STATUS_NOTA,INTEGRA,CHAVECFE,VALOR_TOTAL_PRODUTOS,TROCO,"
                "ID_CLIENTE,ID_VENDEDOR) VALUES (LPAD(:V + 1, 9, '0'), LPAD(:V + 1, 9, '0'), :V + 1, '1', "
                "'59', CURRENT_TIMESTAMP, 3, 0, 'CFe' || :V, 60, 0, 1, 2) RETURNING ID INTO :ID; I = 0; "
                "WHILE (I < 10) DO BEGIN INSERT INTO NFE_DETALHE (ID_NFE_CABECALHO,NUMERO_ITEM,"
                "CODIGO_PRODUTO,QUANTIDADE_COMERCIAL,VALOR_UNITARIO_COMERCIAL,VALOR_TOTAL,"
                "VALOR_OUTRAS_DESPESAS) VALUES (:ID, :I + 1, CASE MOD(:I, 2) WHEN 0 THEN '7899912340013' "
                "ELSE '7899912340020' END, 1, 6, 6, 0); I = I + 1; END INSERT INTO NFE_FORMA_PAGAMENTO "
                "(ID_NFE_CABECALHO,ID_NFCE_TIPO_PAGAMENTO,VALOR) VALUES (:ID, 1, 60); V = V + 1; END END")
                .arg(VendasPendentes));
        m_fio = std::thread([this] { Roda(); });
    }
    ~IntegracaoContinua() {
        m_parar = true;
        m_fio.join();
    }
    int Execucoes() const { return m_execucoes; }

private:
    void Roda() {
        const QString nome = "bench-integracao-continua";
        {
            QSqlDatabase local =
                BancoFirebird::Abre(nome + "-local", m_configuracao.local, m_configuracao.senha);
            QSqlDatabase balcao =
                BancoFirebird::Abre(nome + "-balcao", m_configuracao.balcao, m_configuracao.senha);
            while (!m_parar) {
                QSqlQuery(balcao).exec("UPDATE TBPRODUTO SET CAIXA1='S' WHERE CODIGO STARTING WITH '9'");
                QSqlQuery(local).exec("UPDATE NFE_CABECALHO SET INTEGRA=0 WHERE CFE<>0");
                Integrador integrador(m_configuracao);
                integrador.start();
                while (!integrador.wait(50))
                    if (m_parar)
                        integrador.requestInterruption();
                ++m_execucoes;
            }
        }
        QSqlDatabase::removeDatabase(nome + "-local");
        QSqlDatabase::removeDatabase(nome + "-balcao");
    }

    const ConfiguracaoIntegrador m_configuracao;
    std::atomic<bool> m_parar = false;
    std::atomic<int> m_execucoes = 0;
    std::thread m_fio;
};

// The code line while integration runs go on in the background (forced writes on).
void BM_ItemNaLinhaDeCodigoComIntegracao(benchmark::State& estado) {
    Loja loja(true);
    TFCaixa caixa;
    IntegracaoContinua integracao;
    int n = 0;
    const auto iniciaVenda = [&] {
        if (n % ItensPorVenda != 0)
            return;
        GetSessao().StatusCaixa = scAberto;
        caixa.TelaPadrao();
    };
    bench::MedePassos(estado, iniciaVenda, [&] {
        caixa.editCodigo = Gtin((n * 7919) % Produtos);
        caixa.ConfirmaCodigo();
        ++n;
        if (caixa.cdsProd.rowCount() != (n - 1) % ItensPorVenda + 1)
            throw std::runtime_error("o item não entrou na venda");
    });
    estado.counters["execucoes"] = integracao.Execucoes();
}
BENCHMARK(BM_ItemNaLinhaDeCodigoComIntegracao)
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
