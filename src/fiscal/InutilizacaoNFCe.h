#pragma once

#include <QDate>
#include <QString>

// Voiding of unused NFC-e numbers (model 65) at SEFAZ, recorded in TBINUTILIZADOS, in the XML
// store and in Vendas/Inutilizadas/.
namespace InutilizacaoNFCe {

struct Resultado {
    int cStat = 0;
    QString xMotivo;
    QString Id; // "ID" + ...
    QString Protocolo;
    bool Registrada = false; // recorded as voided (102, or 563: voided before)
};

// Voids [inicial, final] of `serie` with the settings of the fiscal configuration and records
// it. Throws ErroNFe (a justification outside 15–255 characters, the certificate, a
// communication failure) before anything is recorded.
Resultado InutilizaFaixa(int serie, int inicial, int final, const QString& justificativa);

// InutilizaNumeracao of the settings screen: every number between the first and the last
// issued since 01/01/2021 (`geral`) or today that no sale of the series holds and that was
// not voided yet is voided alone; then the sales of the year that never got a number are
// removed, each with its items, taxes and payments in one transaction. Shows its progress and
// ends with "Verificação concluída com sucesso".
void InutilizaNumeracao(bool geral);

} // namespace InutilizacaoNFCe
