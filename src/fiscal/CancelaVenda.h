#pragma once

#include <QString>
#include <optional>

class TFCaixa;

// The sale screen's cancel command (F9) and the closing step of a sale without value:
// the sale in progress is abandoned, or, with the screen idle, the previous document of this
// cash session is cancelled.
void CancelaVenda(TFCaixa& caixa);

namespace CancelamentoVenda {

// The document the previous-document cancellation takes: this cash session's last issued
// document (greatest CFE, then ID), cancelled or not; nothing when the session issued none.
struct Documento {
    int id = 0;
    int cfe = 0;
    int statusNota = 0;
    QString chaveCFe;
};
std::optional<Documento> UltimoDocumentoDoMovimento(int idMovimento);

// Cancels the issued CF-e of the sale with this ID through the SAT: its file
// Vendas/AD<CHAVECFE>.xml, the device's cancellation, the row cancelled and queued in
// CANCELADOS in one transaction, then the cancellation receipt. Shows the device's answer or
// the failure; true when cancelled.
bool CancelaCFe(int idVenda);

} // namespace CancelamentoVenda
