#pragma once

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ExtratoSAT.h"

#include "platform/nfe/NFe.h"

#include <QDateTime>
#include <QString>

namespace Relatorio {
class Documento;
}

// The DANFE NFC-e: tagged text for the thermal printer, or the same lines as a report
// (PDF, preview, printer queue) when ESCPOS is not "SIM".
namespace DanfeNFCe {

enum class Via { Unica, Consumidor, Estabelecimento };

struct Situacao {
    QString Protocolo;       // nProt; empty while not authorised
    QDateTime DataProtocolo; // dhRecbto
    bool Cancelada = false;  // reprint of a cancelled note
    QString ProtocoloCancelamento;
    QDateTime DataCancelamento;
};

// `colunas` are the widths of the printer the DANFE goes to; `resumido` leaves the items out.
QString Texto(const NFe& nfe, const Situacao& situacao, const ConfiguracaoExtrato& config,
              ExtratoSAT::Colunas colunas, bool resumido, Via via = Via::Unica);

// The report form: the lines of `texto` as text (readable in the PDF) and the QR code as
// a picture, on one continuous page as wide as the paper.
Relatorio::Documento Documento(const QString& texto, const ConfiguracaoExtrato& config);

// The key in blocks of four characters (letters of an alphanumeric CNPJ kept).
QString ChaveEmBlocos(const QString& chave);

// The copies of one issue: a note that went offline in this issue (and was not offline
// before) gets the consumer copy and, when `vias` is "SIM", the establishment copy; any
// other note prints once.
QList<Via> Vias(bool offlineNestaEmissao, bool offlineAntes, const QString& vias);

// A stored note back into what its DANFE prints: the note, and its protocol when the text is
// an nfeProc (an <NFe> alone is a note not authorised yet). Throws with the reason.
struct NotaArmazenada {
    NFe Nota;
    Situacao Estado;
};
NotaArmazenada LeNotaArmazenada(const QByteArray& xml);

// The stored note of `chave`: the XML store (tpNfce); else Vendas/<chave>-procNfe.xml; else the
// note as built, Vendas/<chave>-nfe.xml (offline, not sent yet). Throws naming what is missing.
QByteArray XMLDaNota(const QString& chave);

// The note of `chave` for a reprint (XMLDaNota). A cancelled note carries the cancelled mark
// and its event's protocol (the event from the XML store, else `protocoloCancelamento`).
NotaArmazenada NotaParaReimpressao(const QString& chave, bool cancelada,
                                   const QString& protocoloCancelamento = {});

} // namespace DanfeNFCe

// Prints the copies of Vias through EnviaExtrato. Printer failures throw with a message.
void ImprimirDANFE(const NFe& nfe, const DanfeNFCe::Situacao& situacao, const ConfiguracaoExtrato& config,
                   bool resumido, const QList<DanfeNFCe::Via>& vias);
