/*
 * Inserts a list of payment lines inside one transaction and rejects the whole list if any item is
 * not a payment line.
 */
#include "persistence/controller/TNfeFormaPagamentoController.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

bool TNfeFormaPagamentoController::InsereLista(const ListaVOBase& lista) {
    Transacao transacao(FDataModuleConexao().Conexao());
    for (qsizetype i = 0; i < lista.Quantidade(); ++i) {
        const auto* pagamento = dynamic_cast<const TNfeFormaPagamentoVO*>(&lista.ItemVO(i));
        // Throwing leaves the transaction unconfirmed, so the destructor rolls back any lines
        // already inserted.
        if (!pagamento)
            throw std::invalid_argument("A lista deve conter formas de pagamento");
        TVornORM::Inserir(*pagamento);
    }
    transacao.Confirma();
    return true;
}
