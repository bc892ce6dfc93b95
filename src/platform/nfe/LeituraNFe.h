#pragma once

#include "platform/nfe/NFe.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Readers of the documents SEFAZ returns and of the stored processed documents. Elements
// are found by local name, so an answer still inside its SOAP envelope reads the same.
namespace LeituraNFe {

// A protocol: infProt of protNFe, infEvento of retEvento, or infInut of retInutNFe.
struct Protocolo {
    QString Id, tpAmb, verAplic, chNFe, dhRecbto, nProt, digVal, cStat, xMotivo;
    QString tpEvento, nSeqEvento;       // events
    QString ano, serie, nNFIni, nNFFin; // voiding
};

// retConsStatServ, retEnviNFe, retConsReciNFe, retConsSitNFe, retEnvEvento, retInutNFe.
struct Resposta {
    QString Documento; // the root element's local name
    QString tpAmb, verAplic, cStat, xMotivo, cUF, dhRecbto, nRec, chNFe;
    QList<Protocolo> Protocolos;
};

// Throws ErroNFe when the text is not well-formed or holds no known answer.
Resposta LeResposta(const QByteArray& xml);

// A processed document: the signed document as written (without XML declaration) and its
// protocol. nfeProc: NFe + protNFe; procEventoNFe: evento + retEvento; procInutNFe:
// inutNFe + retInutNFe. Throws ErroNFe when the parts are missing.
struct Processado {
    QByteArray Documento;
    LeituraNFe::Protocolo Protocolo;
};
Processado LeNfeProc(const QByteArray& xml);
Processado LeProcEventoNFe(const QByteArray& xml);
Processado LeProcInutNFe(const QByteArray& xml);

// The note of an <NFe> (alone or inside nfeProc) back into the model, with the groups its
// DANFE shows: ide, emit, dest, the items' products, the totals, the payments, the
// additional information and infNFeSupl (item taxes are not read). Throws ErroNFe when the
// text is not well-formed or holds no infNFe.
NFe LeNFe(const QByteArray& xml);

} // namespace LeituraNFe
