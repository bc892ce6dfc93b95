#pragma once

#include <functional>

// The steps of the send-and-record path of an NFC-e, each named where it is reached:
//   "nota-gerada"        the signed note is in Vendas/<key>-nfe.xml and its key on the sale
//   "envio-registrado"   the send is written ahead (NFCE_SESSAO_FISCAL), the note not sent
//   "resposta-recebida"  SEFAZ answered; nothing of the answer is recorded
//   "procnfe-gravado"    Vendas/<key>-procNfe.xml is written; the sale not yet recorded
//   "venda-registrada"   protocol, key and number are on the sale; the XML store not written
//   "xml-banco-gravado"  the XML store has the note; the DANFE is not printed
//   "offline-registrada" the sale is recorded as issued offline; the DANFE is not printed
// Whoever watches them (a crash test stops the process at one) is told each in turn.
namespace EtapasEnvioNFCe {

using Observador = std::function<void(const char* etapa)>;

void Observa(Observador observador);
void Marca(const char* etapa);

} // namespace EtapasEnvioNFCe
