/*
 * Turns a filled NFe into the final NFC-e bytes. Gera writes the XML and Assina signs it. Assina
 * then builds the QR code from the signed result and inserts infNFeSupl before the Signature,
 * writing qrCode and urlChave back into the model. Valida, when a schema folder is set, checks the
 * outcome.
 */
#include "platform/nfe/NFCeAssinada.h"

#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/QRCodeNFCe.h"
#include "platform/nfe/XmlNFe.h"

#include <QDir>

namespace NFCeAssinada {

QByteArray Assina(const QByteArray& xml, NFe& nfe, const CertificadoNFe& certificado, const Parametros& p) {
    const QString chave = nfe.Chave();
    // Chave also refreshes ide.cDV. The reference passed is the same "NFe" plus key text that
    // XmlNFe::Escreve puts in the Id attribute.
    QByteArray assinado = AssinaturaNFe::Assina(xml, QStringLiteral("NFe") + chave, certificado);

    QRCodeNFCe::Dados qr;
    qr.Versao = p.VersaoQR;
    qr.Chave = chave;
    qr.tpAmb = nfe.ide.tpAmb;
    qr.tpEmis = nfe.ide.tpEmis;
    qr.dhEmi = nfe.ide.dhEmi;
    qr.vNF = nfe.icmsTot.vNF;
    // The DigestValue is read from the signed bytes, so the QR data can only be completed after
    // signing.
    qr.DigestValue = AssinaturaNFe::DigestValue(assinado);
    qr.IdCSC = p.IdCSC;
    qr.CSC = p.CSC;
    qr.DocumentoDest = nfe.dest.CNPJCPF;
    nfe.infNFeSupl.qrCode = QRCodeNFCe::Texto(p.ConsultaQR, qr, &certificado);
    nfe.infNFeSupl.urlChave = p.UrlChave;

    const qsizetype posicao = assinado.indexOf("<Signature");
    if (posicao < 0)
        throw ErroNFe(QStringLiteral("A assinatura não foi gerada."));
    // toHtmlEscaped turns characters such as & and < in the addresses into entities, so the text
    // inserted into the signed XML stays well-formed.
    const QByteArray suplemento = "<infNFeSupl><qrCode>" + nfe.infNFeSupl.qrCode.toHtmlEscaped().toUtf8() +
                                  "</qrCode><urlChave>" + nfe.infNFeSupl.urlChave.toHtmlEscaped().toUtf8() +
                                  "</urlChave></infNFeSupl>";
    assinado.insert(posicao, suplemento);
    return assinado;
}

void Valida(const QByteArray& xml, const QString& pastaSchemas) {
    const QStringList erros =
        EsquemaNFe::Valida(xml, QDir(pastaSchemas).filePath(QStringLiteral("nfe_v4.00.xsd")));
    if (!erros.isEmpty())
        throw ErroNFe(QStringLiteral("A NFC-e não confere com o schema:\n") + erros.join(u'\n'));
}

QByteArray Gera(NFe& nfe, const CertificadoNFe& certificado, const Parametros& p) {
    const QByteArray xml = Assina(XmlNFe::Escreve(nfe), nfe, certificado, p);
    if (!p.PastaSchemas.isEmpty())
        Valida(xml, p.PastaSchemas);
    return xml;
}

} // namespace NFCeAssinada
