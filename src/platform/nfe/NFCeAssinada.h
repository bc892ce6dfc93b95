#pragma once

#include "platform/nfe/CertificadoNFe.h"
#include "platform/nfe/NFe.h"

#include <QByteArray>
#include <QString>

// From the filled model to the signed, supplemented and schema-checked NFC-e.
namespace NFCeAssinada {

struct Parametros {
    int VersaoQR = 2;
    QString IdCSC, CSC;           // version 2
    QString ConsultaQR, UrlChave; // the state's addresses
    QString PastaSchemas;         // prepared by EsquemaNFe::Prepara; empty = no validation
};

// Signs the written note (XmlNFe::Escreve) and adds infNFeSupl with the QR code and
// urlChave before the Signature. Throws ErroNFe.
QByteArray Assina(const QByteArray& xml, NFe& nfe, const CertificadoNFe& certificado, const Parametros& p);

// Checks `xml` (an NFe) against nfe_v4.00.xsd of `pastaSchemas`; throws ErroNFe listing
// the schema's complaints.
void Valida(const QByteArray& xml, const QString& pastaSchemas);

// Write, sign, supplement and validate in one go.
QByteArray Gera(NFe& nfe, const CertificadoNFe& certificado, const Parametros& p);

} // namespace NFCeAssinada
