// What the fiscal benchmarks share: a setting of the fiscal configuration and a stored,
// paid sale of 20 items.
#pragma once

#include "Comum.h"
#include "persistence/controller/TVendaController.h"

namespace bench {

// Sets one column of every row of NFCE_CONFIGURACAO. The column name goes into the statement text
// because it cannot be bound, while the value is bound as :p1.
inline void Configura(const QString& coluna, const QString& valor) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(QStringLiteral("UPDATE NFCE_CONFIGURACAO SET %1=:p1").arg(coluna));
    q.bindValue(QStringLiteral(":p1"), valor);
    q.exec();
}

// Stores an empty header through TVendaController::Insere, then fills the returned sale with 20
// items and one payment. Item n has quantity 1 + n % 3 and unit price 10.5 + n, so item 1 is 2 ×
// 11.5 = 23 and item 3 is 1 × 13.5 = 13.5.
inline std::unique_ptr<TNfeCabecalhoVO> VendaDe20Itens(int numero) {
    TNfeCabecalhoVO cabecalho;
    cabecalho.IdEmpresa = 1;
    cabecalho.Serie = QStringLiteral("1");
    // The number is zero-padded to nine digits, so 1 becomes "000000001".
    cabecalho.Numero = QString::number(numero).rightJustified(9, u'0');
    auto venda = TVendaController::Insere(cabecalho);
    double total = 0;
    for (int n = 1; n <= 20; ++n) {
        auto item = std::make_unique<TNfeDetalheVO>();
        item->IdNfeCabecalho = venda->Id;
        item->NumeroItem = n;
        // Cycles through five codes, 101 to 105: item 1 gets 102 and item 5 gets 101.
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
    // The single payment and both header totals are the same running sum of the item totals.
    pagamento->Valor = total;
    venda->ListaNfeFormaPagamentoVO.Adiciona(std::move(pagamento));
    venda->ValorTotal = Currency(total);
    venda->ValorTotalProdutos = Currency(total);
    return venda;
}

} // namespace bench
