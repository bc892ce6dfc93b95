#pragma once

#include <QString>

// The SAT commands of the function menu and of the settings screen. Each one makes sure
// the device is configured, calls it and shows its answer (or the failure) to the operator.
namespace OperacoesSAT {

// Function menu (F9, F10, F11). When the checkout does not issue through SAT they only say
// "Função Não Disponível para esta Aplicação...". True when the device answered success.
bool ConsultarSAT();
bool BloquearSAT();
bool DesbloquearSAT();

// Settings screen. "Ativar SAT": sub-command 1, the store's CNPJ, state 35; the device's log
// lines are shown while it runs.
bool AtivarSAT(const QString& cnpjCliente);
// "Associar Assinatura": the software house's and the store's CNPJ with the trimmed signature.
bool AssociarAssinatura(const QString& cnpjSoftware, const QString& cnpjCliente, const QString& assinatura);
// "Obter": the device's serial number from its operational status; empty when it could not be read.
QString ObterNumeroSerie();

} // namespace OperacoesSAT
