#pragma once

#include "platform/nfe/CertificadoNFe.h"

#include <QByteArray>
#include <QString>

// XMLDSig enveloped signatures of the NF-e documents through libxmlsec1: C14N
// (20010315), enveloped-signature and C14N transforms, SHA-1 digest, RSA-SHA1, the
// signer's certificate in KeyInfo.
namespace AssinaturaNFe {

// Signs the element of `xml` whose "Id" attribute is `id` ("NFe…", "ID…"); the Signature
// is appended as the last child of that element's parent. Throws ErroNFe.
QByteArray Assina(const QByteArray& xml, const QString& id, const CertificadoNFe& certificado);

// The DigestValue text of the first signature of `xml`; empty when there is none.
QString DigestValue(const QByteArray& xml);

struct Verificacao {
    bool Valida = false;
    QString Motivo;     // why not, for the operator
    QString Referencia; // the Id the signature covers
};
// Checks the first signature of `xml` with the certificate it carries (the chain to a
// trusted root is not checked here) and that it covers the element named `idEsperado`
// when given.
Verificacao Verifica(const QByteArray& xml, const QString& idEsperado = QString());

} // namespace AssinaturaNFe
