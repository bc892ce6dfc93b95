#pragma once

#include <QString>
#include <optional>

class TNfeDestinatarioVO;

// What the dialogs read and write in the session and through the controllers.

struct ClienteDocumento {
    int id = 0;
    QString nome;
};
// The local customer of a CPF/CNPJ (ViewNfceClienteController); nullopt when none.
std::optional<ClienteDocumento> ClientePorCpfCnpj(const QString& documento);

// A customer as the sale's recipient: ID, name, document and RG/IE.
void PreencheDestinatario(TNfeDestinatarioVO& destinatario, int id, const QString& nome,
                          const QString& cpfCnpj, const QString& inscricaoEstadual);
// The same on the sale in progress (VendaAtual); nothing without a sale.
void PreencheDestinatarioVendaAtual(int id, const QString& nome, const QString& cpfCnpj,
                                    const QString& inscricaoEstadual);

// The sale screen's menu state back to snNao.
void FechaMenuAberto();

// The configuration's window colour of the dialogs (COR_JANELAS_INTERNAS); empty when unset.
QString CorJanelasInternas();
