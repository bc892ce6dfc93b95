/*
 * Bridges the dialogs and the session or controllers: it looks up a customer by document, copies a
 * customer into an NF-e recipient, and reads or writes small session values. Each call reaches the
 * session through GetSessao(), so it sees whatever sale or configuration is current at that
 * moment.
 */
#include "checkout/dialogos/SessaoDialogos.h"

#include "app/Contexto.h"
#include "persistence/TController.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TViewNfceClienteController.h"
#include "persistence/vo/TNfeDestinatarioVO.h"

std::optional<ClienteDocumento> ClientePorCpfCnpj(const QString& documento) {
    // Asks the controller for one TViewNfceClienteVO whose CPF_CNPJ equals the text exactly as
    // given. Nothing here trims it or changes its case, so callers normalise it first.
    const std::unique_ptr<TViewNfceClienteVO> cliente = TController::BuscarObjeto<TViewNfceClienteVO>(
        TViewNfceClienteController::Nome, "ConsultaObjeto", "GET",
        {QVariant::fromValue(Filtro::Igual("CPF_CNPJ", documento))});
    if (!cliente)
        return std::nullopt;
    return ClienteDocumento{cliente->Id, cliente->Nome};
}

void PreencheDestinatario(TNfeDestinatarioVO& destinatario, int id, const QString& nome,
                          const QString& cpfCnpj, const QString& inscricaoEstadual) {
    destinatario.Id = id;
    destinatario.Nome = nome;
    destinatario.CpfCnpj = cpfCnpj;
    destinatario.InscricaoEstadual = inscricaoEstadual;
}

void PreencheDestinatarioVendaAtual(int id, const QString& nome, const QString& cpfCnpj,
                                    const QString& inscricaoEstadual) {
    // The sale is checked before its recipient is touched, so the call is harmless between sales.
    if (GetSessao().VendaAtual)
        PreencheDestinatario(GetSessao().VendaAtual->NfeDestinatarioVO, id, nome, cpfCnpj, inscricaoEstadual);
}

void FechaMenuAberto() {
    GetSessao().MenuAberto = snNao;
}

QString CorJanelasInternas() {
    // A null configuration gives an empty string instead of being dereferenced.
    return GetSessao().Configuracao ? GetSessao().Configuracao->CorJanelasInternas : QString();
}
