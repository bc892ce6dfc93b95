/*
 * Inserts a receivable and all its installments in one transaction, giving each installment the
 * record's new key. This insertion is registered alongside the common operations.
 */
#include "persistence/controller/TFinLancamentoReceberController.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

int TFinLancamentoReceberController::Insere(TFinLancamentoReceberVO& lancamento) {
    Transacao transacao(FDataModuleConexao().Conexao());
    lancamento.Id = TVornORM::Inserir(lancamento);
    for (const auto& parcela : lancamento.ListaParcelaReceberVO) {
        // The record's key exists only after its insert, so the installments are linked here, one
        // by one.
        parcela->IdFinLancamentoReceber = lancamento.Id;
        parcela->Id = TVornORM::Inserir(*parcela);
    }
    transacao.Confirma();
    // Runs after the commit; the caller gets only the key.
    Consulta(Filtro::Igual("ID", lancamento.Id), "0", false);
    return lancamento.Id;
}

DescritorController TFinLancamentoReceberController::Descritor() {
    DescritorController d = Comuns(Lista | Objeto | Alteracao | Exclusao);
    d.metodos["Insere"] = [](const QVariantList& p) {
        Insere(ParametroController::Como<TFinLancamentoReceberVO>(p, 0));
        return RetornoController{};
    };
    return d;
}
