/*
 * Stores, changes and cancels sales and their items, each write in one transaction on the local
 * connection. Inserting an item also takes its quantity off stock, using the stock kind of its
 * sale's company, and stores the item's ICMS row. The sale comes from the session when it is the
 * current one, otherwise from the database. Cancelling an item needs a current sale in the
 * session, and it deletes the item's tax and specific rows before the item itself.
 */
#include "persistence/controller/TVendaController.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "persistence/controller/TControleEstoqueController.h"

namespace {

// Every transaction in this file is opened on this connection.
QSqlDatabase Conexao() {
    return FDataModuleConexao().Conexao();
}

// The sale the item belongs to: the session's, or the stored one.
std::unique_ptr<TNfeCabecalhoVO> VendaDoItem(const TNfeDetalheVO& item) {
    // The session's sale is used only when its key matches the item's sale, and it is cloned
    // because the caller owns what is returned.
    const TNfeCabecalhoVO* atual = GetSessao().VendaAtual.get();
    if (atual && atual->Id == item.IdNfeCabecalho)
        return Clone(atual);
    // Null when no stored sale has that key; InsereItem then stores the item without changing
    // stock.
    return TVornORM::ConsultarObjeto<TNfeCabecalhoVO>(Filtro::Igual("ID", item.IdNfeCabecalho), false);
}

// A recipient that has a key is updated and the update's answer is passed on. One without a key is
// inserted under the sale's key and reported as true.
bool GravaDestinatario(TNfeDestinatarioVO& destinatario, int chaveVenda) {
    if (destinatario.Id != 0)
        return TVornORM::Alterar(destinatario);
    destinatario.IdNfeCabecalho = chaveVenda;
    TVornORM::Inserir(destinatario);
    return true;
}

} // namespace

std::unique_ptr<TNfeCabecalhoVO> TVendaController::VendaCabecalho(const Filtro& filtro) {
    return TVornORM::ConsultarObjeto<TNfeCabecalhoVO>(filtro, true);
}

std::unique_ptr<TNfeDetalheVO> TVendaController::VendaDetalhe(const Filtro& filtro) {
    return TVornORM::ConsultarObjeto<TNfeDetalheVO>(filtro, true);
}

std::unique_ptr<TNfeCabecalhoVO> TVendaController::Insere(const TNfeCabecalhoVO& venda) {
    Transacao transacao(Conexao());
    const int chave = TVornORM::Inserir(venda);
    // A recipient without CpfCnpj is not stored, and the header keeps no customer.
    if (!venda.NfeDestinatarioVO.CpfCnpj.isEmpty()) {
        // The screens put the customer's key in the recipient; the recipient row gets a key of its own,
        // so the same customer can be on any number of sales.
        TNfeDestinatarioVO destinatario = venda.NfeDestinatarioVO;
        // Saved before the key is cleared, so the customer's key goes to ID_CLIENTE while the
        // insert draws a new recipient key.
        const int cliente = destinatario.Id;
        destinatario.Id = 0;
        destinatario.IdNfeCabecalho = chave;
        TVornORM::Inserir(destinatario);
        // Writes the customer's key and CpfCnpj onto the header row just inserted.
        TVornORM::ComandoSQL("UPDATE NFE_CABECALHO SET ID_CLIENTE=?,CNPJ=? WHERE ID=?",
                             {cliente, destinatario.CpfCnpj, chave});
    }
    // Read back in the same transaction: one commit instead of one per query. A sale just
    // stored has no rows in its lists yet (no trigger adds any), so they are not queried.
    auto gravada = TVornORM::ConsultarObjeto<TNfeCabecalhoVO>(Filtro::Igual("ID", chave), false);
    transacao.Confirma();
    return gravada;
}

std::unique_ptr<TNfeDetalheVO> TVendaController::InsereItem(const TNfeDetalheVO& item) {
    // The sale is fetched before the transaction opens, and it supplies the company and the stock
    // kind.
    const std::unique_ptr<TNfeCabecalhoVO> venda = VendaDoItem(item);
    Transacao transacao(Conexao());
    const int chave = TVornORM::Inserir(item);
    // The quantity is negated because a sale lowers stock; selling 2 units adds -2. The answer of
    // AtualizarEstoque does not affect the insert.
    if (venda)
        TControleEstoqueController::AtualizarEstoque(item.IdProduto, venda->IdEmpresa,
                                                     venda->EmpresaVO.TipoControleEstoque,
                                                     -item.QuantidadeComercial);
    // A copy of the item's ICMS data, tied to the new item's key.
    TNfeDetalheImpostoIcmsVO icms = item.NfeDetalheImpostoIcmsVO;
    icms.IdNfeDetalhe = chave;
    TVornORM::Inserir(icms);
    transacao.Confirma();
    // Read after the commit, with related objects.
    return VendaDetalhe(Filtro::Igual("ID", chave));
}

bool TVendaController::Altera(const TNfeCabecalhoVO& venda) {
    Transacao transacao(Conexao());
    // The recipient is written after the header in the same transaction, and Altera answers only
    // the recipient write's result.
    TVornORM::Alterar(venda);
    // Copied because GravaDestinatario may set IdNfeCabecalho, and the sale is const.
    TNfeDestinatarioVO destinatario = venda.NfeDestinatarioVO;
    const bool resultado = GravaDestinatario(destinatario, venda.Id);
    transacao.Confirma();
    return resultado;
}

bool TVendaController::CancelaVenda(const TNfeCabecalhoVO& venda) {
    Transacao transacao(Conexao());
    // resultado holds the answer of whichever write came last.
    bool resultado = TVornORM::Alterar(venda);
    for (const auto& item : venda.ListaNfeDetalheVO)
        resultado = TVornORM::Alterar(*item);
    for (const auto& pagamento : venda.ListaNfeFormaPagamentoVO) {
        // Every payment line is marked as reversed with "S" before it is written.
        pagamento->Estorno = "S";
        resultado = TVornORM::Alterar(*pagamento);
    }
    transacao.Confirma();
    return resultado;
}

bool TVendaController::CancelaItemVenda(int numeroItem) {
    // Only the session's current sale can lose an item; without one this throws.
    const TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    if (!venda)
        throw std::logic_error("Não há venda em andamento");
    // The item is found by its item number within the current sale, not by its key.
    const auto item = TVornORM::ConsultarObjeto<TNfeDetalheVO>(
        Filtro("NUMERO_ITEM=? AND ID_NFE_CABECALHO=?", {numeroItem, venda->Id}), false);
    if (!item)
        throw std::invalid_argument("Item " + std::to_string(numeroItem) + " não encontrado na venda");
    // Rows that depend on the item are deleted before NFE_DETALHE itself.
    static const char* const tabelas[] = {"NFE_DETALHE_IMPOSTO_COFINS",     "NFE_DETALHE_IMPOSTO_PIS",
                                          "NFE_DETALHE_IMPOSTO_ICMS",       "NFE_DETALHE_IMPOSTO_II",
                                          "NFE_DETALHE_IMPOSTO_IPI",        "NFE_DETALHE_IMPOSTO_ISSQN",
                                          "NFE_DET_ESPECIFICO_COMBUSTIVEL", "NFE_DET_ESPECIFICO_VEICULO",
                                          "NFE_DET_ESPECIFICO_ARMAMENTO",   "NFE_DET_ESPECIFICO_MEDICAMENTO"};
    Transacao transacao(Conexao());
    // On a failed delete this returns false without confirming, so the destructor rolls back the
    // deletes already made.
    for (const char* tabela : tabelas)
        if (!TVornORM::ComandoSQL(QString("DELETE FROM %1 where ID_NFE_DETALHE = ?").arg(tabela), {item->Id}))
            return false;
    const bool resultado = TVornORM::ComandoSQL("DELETE FROM NFE_DETALHE where ID = ?", {item->Id});
    // Committed only when the item row was deleted as well.
    if (resultado)
        transacao.Confirma();
    TController::TratarRetorno(resultado);
    return resultado;
}

DescritorController TVendaController::Descritor() {
    namespace P = ParametroController;
    // Reading and deleting come from the common set, and the writes are the named methods below.
    DescritorController d = Comuns(Leitura | Exclusao);
    d.metodos["VendaCabecalho"] = [](const QVariantList& p) {
        return RetornoController{VendaCabecalho(P::ComoFiltro(p, 0)), nullptr, std::nullopt};
    };
    d.metodos["VendaDetalhe"] = [](const QVariantList& p) {
        return RetornoController{VendaDetalhe(P::ComoFiltro(p, 0)), nullptr, std::nullopt};
    };
    // Each method reads its argument from position 0. Object answers fill the first slot of the
    // reply, and boolean ones the third.
    d.metodos["Insere"] = [](const QVariantList& p) {
        return RetornoController{Insere(P::Como<TNfeCabecalhoVO>(p, 0)), nullptr, std::nullopt};
    };
    d.metodos["InsereItem"] = [](const QVariantList& p) {
        return RetornoController{InsereItem(P::Como<TNfeDetalheVO>(p, 0)), nullptr, std::nullopt};
    };
    d.metodos["Altera"] = [](const QVariantList& p) {
        return RetornoController{nullptr, nullptr, Altera(P::Como<TNfeCabecalhoVO>(p, 0))};
    };
    d.metodos["CancelaVenda"] = [](const QVariantList& p) {
        return RetornoController{nullptr, nullptr, CancelaVenda(P::Como<TNfeCabecalhoVO>(p, 0))};
    };
    d.metodos["CancelaItemVenda"] = [](const QVariantList& p) {
        return RetornoController{nullptr, nullptr, CancelaItemVenda(P::ComoInteiro(p, 0))};
    };
    return d;
}
