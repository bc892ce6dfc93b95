/*
 * Builds the p= parameter of the NFC-e QR code and reads each state's query addresses from an INI
 * file. Parametro picks the layout by version and emission type. Version 2 ends with an uppercase
 * SHA-1 over the text plus the CSC, and version 3 online carries no hash. Version 3 offline is
 * signed with the certificate.
 */
#include "platform/nfe/QRCodeNFCe.h"

#include "platform/nfe/ErroNFe.h"

#include <QCryptographicHash>
#include <QSettings>

namespace QRCodeNFCe {

namespace {

// The CSC is appended to the text before hashing, and the 40-character hex digest is uppercased.
QString Hash(const QString& texto, const QString& csc) {
    return QString::fromLatin1(
        QCryptographicHash::hash((texto + csc).toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Blanks and leading zeros drop out, so " 000001 " gives "1". Text that is not an integer, or a
// negative one, raises ErroNFe.
QString IdCSCInteiro(const QString& idCSC) {
    bool ok = false;
    const int id = idCSC.trimmed().toInt(&ok);
    if (!ok || id < 0)
        throw ErroNFe(QStringLiteral("Identificador do CSC inválido: \"%1\".").arg(idCSC));
    return QString::number(id);
}

} // namespace

Enderecos LeEnderecos(const QString& arquivoIni, const QString& uf, int tpAmb) {
    QSettings ini(arquivoIni, QSettings::IniFormat);
    // The section name joins the uppercased UF and the environment, so uf "sp" with tpAmb 2 reads
    // section SP_2.
    ini.beginGroup(uf.toUpper() + u'_' + QString::number(tpAmb));
    Enderecos e{ini.value(QStringLiteral("NFeConsultaQR")).toString(),
                ini.value(QStringLiteral("urlChave")).toString()};
    if (e.ConsultaQR.isEmpty() || e.UrlChave.isEmpty())
        throw ErroNFe(
            QStringLiteral("Endereço de consulta da NFC-e não encontrado para a UF %1 (ambiente %2).")
                .arg(uf)
                .arg(tpAmb));
    return e;
}

QString Parametro(const Dados& d, const CertificadoNFe* certificado) {
    const bool offline = d.tpEmis == 9;
    const QString dia = d.dhEmi.toString(QStringLiteral("dd"));
    const QString valor = QString::number(d.vNF, 'f', 2);
    if (d.Versao == 3) {
        QString p = QStringLiteral("%1|3|%2").arg(d.Chave).arg(d.tpAmb);
        if (!offline)
            return p;
        // A recipient that is neither 14 nor 11 characters and has no foreign id leaves both
        // fields empty, producing two empty slots.
        QString tipo, id;
        if (d.DocumentoDest.size() == 14)
            tipo = QStringLiteral("1"), id = d.DocumentoDest;
        else if (d.DocumentoDest.size() == 11)
            tipo = QStringLiteral("2"), id = d.DocumentoDest;
        else if (!d.EstrangeiroDest.isEmpty())
            tipo = QStringLiteral("3"), id = d.EstrangeiroDest;
        p += QStringLiteral("|%1|%2|%3|%4").arg(dia, valor, tipo, id);
        if (!certificado || certificado->Vazio())
            throw ErroNFe(QStringLiteral("O QR code offline (versão 3) precisa do certificado digital."));
        // The signed text is everything built so far; the Base64 signature is appended as the last
        // field.
        return p + u'|' + QString::fromLatin1(certificado->AssinaTexto(p.toUtf8()).toBase64());
    }
    if (d.Versao != 2)
        throw ErroNFe(QStringLiteral("Versão do QR code não suportada: %1").arg(d.Versao));
    if (d.CSC.trimmed().isEmpty())
        throw ErroNFe(QStringLiteral("O CSC não foi configurado (necessário ao QR code versão 2)."));
    const QString id = IdCSCInteiro(d.IdCSC);
    QString p;
    // Offline adds the day, the two-decimal value and the hex of the DigestValue text's Latin-1
    // bytes before the CSC id.
    if (offline)
        p = QStringLiteral("%1|2|%2|%3|%4|%5|%6")
                .arg(d.Chave)
                .arg(d.tpAmb)
                .arg(dia, valor, QString::fromLatin1(d.DigestValue.toLatin1().toHex()), id);
    else
        p = QStringLiteral("%1|2|%2|%3").arg(d.Chave).arg(d.tpAmb).arg(id);
    return p + u'|' + Hash(p, d.CSC.trimmed());
}

QString Texto(const QString& consultaQR, const Dados& dados, const CertificadoNFe* certificado) {
    return consultaQR + QStringLiteral("?p=") + Parametro(dados, certificado);
}

} // namespace QRCodeNFCe
