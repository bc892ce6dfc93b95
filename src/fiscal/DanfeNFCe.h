#pragma once

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ExtratoSAT.h"

#include <QDateTime>
#include <QString>

class NFe;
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

} // namespace DanfeNFCe

// Prints the copies of Vias through EnviaExtrato. Printer failures throw with a message.
void ImprimirDANFE(const NFe& nfe, const DanfeNFCe::Situacao& situacao, const ConfiguracaoExtrato& config,
                   bool resumido, const QList<DanfeNFCe::Via>& vias);
