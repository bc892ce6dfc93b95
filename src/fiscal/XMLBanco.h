#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The XML store of the back office: table TBXML of "XML.FDB" beside the back-office
// database, on a private connection of its own, with a copy of each document in the share
// folder (setting PastaServidor of PARAM.ini [SEFAZ], default PastaPrograma + "RAIZ/") and
// the e-mail of that copy to the store's recipients.
namespace XMLBanco {

// TIPO of TBXML (Integrador.TTipoXML) and MOVIMENTO (Integrador.TTipoMovimento).
enum class Tipo { tpNfce, tpSat, tpNfceCanc, tpSatCanc, tpInutilizacao };
enum class Movimento { TmEntrada, TmSaida, TmCancela };
QString Nome(Tipo tipo);
QString Nome(Movimento movimento);

// Stores one document (GravaXMLBanco): notes, CF-e and voidings replace the row of the key,
// cancellations fill XMLCANC of it. The key is taken in capitals without "-PROCNFE.XML" or
// "-NFE.XML". Database failures throw; the share copy and the e-mail only log theirs.
void GravaXMLBanco(Movimento movimento, const QString& chave, const QByteArray& xml, Tipo tipo,
                   const QDate& data);
// LeXMLBanco: XML for notes, CF-e and voidings, XMLCANC for cancellations; empty when none.
QByteArray LeXMLBanco(const QString& chave, Tipo tipo);

// The share folder, ending with "/".
QString PastaServidor();

} // namespace XMLBanco
