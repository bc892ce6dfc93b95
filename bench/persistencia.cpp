// Time to store a sale of 50 items with their ICMS rows through the sale
// controller and to read it back whole, on an embedded local database.
#include "Comum.h"
#include "persistence/controller/TVendaController.h"

namespace {

// Each item is 1.5 × 3.2 = 4.8 of product 1, with an ICMS row with CST 00 at 18 %, and is attached
// to the sale whose Id is `venda`.
std::unique_ptr<TNfeDetalheVO> Item(int venda, int numero) {
    auto item = std::make_unique<TNfeDetalheVO>();
    item->IdNfeCabecalho = venda;
    item->IdProduto = 1;
    item->NumeroItem = numero;
    item->NomeProduto = "Item de teste";
    item->QuantidadeComercial = 1.5;
    item->ValorUnitarioComercial = 3.2;
    item->ValorTotal = 4.8;
    item->NfeDetalheImpostoIcmsVO.CstIcms = "00";
    item->NfeDetalheImpostoIcmsVO.AliquotaIcms = 18;
    return item;
}

// Each iteration is timed whole. It stores a new header as the session's current sale, inserts 50
// items one at a time under its Id, and reads the sale back by ID. If the 50 items are not all
// there, the run is marked as failed. The current sale is then released before the next iteration
// sets another.
void BM_VendaDe50ItensGravadaELida(benchmark::State& estado) {
    bench::LojaDemo loja;

    for (auto _ : estado) {
        TNfeCabecalhoVO cabecalho;
        cabecalho.IdEmpresa = 1;
        cabecalho.Serie = "001";
        GetSessao().VendaAtual = TVendaController::Insere(cabecalho);
        const int chave = GetSessao().VendaAtual->Id;
        for (int numero = 1; numero <= 50; ++numero)
            TVendaController::InsereItem(*Item(chave, numero));
        const auto lida = TVendaController::VendaCabecalho(Filtro::Igual("ID", chave));
        if (!lida || lida->ListaNfeDetalheVO.size() != 50)
            estado.SkipWithError("a venda não voltou com os 50 itens");
        GetSessao().LiberaVendaAtual();
    }
}
BENCHMARK(BM_VendaDe50ItensGravadaELida)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
