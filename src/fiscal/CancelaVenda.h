#pragma once

#include <QString>
#include <QStringList>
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

// Cancels the issued NFC-e of the sale with this ID at SEFAZ (event 110111 with the note's
// key and authorisation protocol). On 135/155 the row is cancelled and queued in CANCELADOS in
// one transaction and the event goes to the XML store; a refusal or a communication failure
// is shown and nothing is recorded. Shows SEFAZ's answer, or `mensagemSucesso` when given;
// true when cancelled.
bool CancelaNFCe(int idVenda, const QString& mensagemSucesso = {});

// Tells every checkout that the products of this sale changed: "S" in the checkout's own column
// of TBPRODUTO for each product of the sale, for each checkout of TBPDV whose name is a column
// of TBPRODUTO (any other name is left out of the statement), in one back-office transaction.
// Gives the columns marked. Throws with the reason, nothing marked.
QStringList MarcaProdutosAlterados(int idVenda);

// Deletes the sale with its items, their tax rows and its payments, in one transaction, and
// gives the items' quantities back to the stock.
void ExcluiVenda(int idVenda);

// The NFC-e sale in progress abandoned: unless SEFAZ answers 217 (unknown) for every key the
// sale was known by, it is refused with the notice to issue and cancel it instead. Otherwise
// the sale is deleted (ExcluiVenda) and its number voided at SEFAZ (InutilizaFaixa, which
// records it and moves the counter past it) and the voiding report printed; a number another
// sale also holds is not voided. A voiding SEFAZ refuses leaves the number free (the operator
// is told). False when the sale stays.
bool ExcluiVendaAtualNFCe(int idVenda, const QString& numero, const QString& chave);

} // namespace CancelamentoVenda
