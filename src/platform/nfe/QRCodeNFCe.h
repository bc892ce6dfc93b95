#pragma once

#include "platform/nfe/CertificadoNFe.h"

#include <QDateTime>
#include <QString>

// The QR code text of the DANFE NFC-e (versions 2.00 and 3.00) and the state's addresses.
namespace QRCodeNFCe {

struct Enderecos {
    QString ConsultaQR; // NFeConsultaQR
    QString UrlChave;   // urlChave
};
// The addresses of `uf` in `tpAmb` (1 production, 2 homologation) from the web-service
// list (an INI file with sections "UF_amb"). Throws ErroNFe when the state is not there.
Enderecos LeEnderecos(const QString& arquivoIni, const QString& uf, int tpAmb);

struct Dados {
    int Versao = 2; // 2 or 3
    QString Chave;
    int tpAmb = 2;
    int tpEmis = 1;          // 9 = offline
    QDateTime dhEmi;         // offline: its day
    double vNF = 0;          // offline
    QString DigestValue;     // offline, version 2: the signature's DigestValue text
    QString IdCSC, CSC;      // version 2
    QString DocumentoDest;   // offline, version 3: CNPJ (14) or CPF (11); empty when none
    QString EstrangeiroDest; // offline, version 3: foreign id when there is no CNPJ/CPF
};

// The text after "?p=" and the full address. Throws ErroNFe when a version 2 code has
// no CSC, or a version 3 offline code has no certificate to sign with.
QString Parametro(const Dados& dados, const CertificadoNFe* certificado = nullptr);
QString Texto(const QString& consultaQR, const Dados& dados, const CertificadoNFe* certificado = nullptr);

} // namespace QRCodeNFCe
