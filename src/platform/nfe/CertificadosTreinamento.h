#pragma once

#include <QByteArray>
#include <QString>
#include <openssl/types.h>

// Certificates for training and tests, made with OpenSSL: an authority of our own, the
// local SEFAZ's server certificate and an A1 (PKCS#12) of the store, both issued by that
// authority, so that the local SEFAZ can demand and check the store's certificate as the
// real services do. Never valid outside this installation.
namespace CertificadosTreinamento {

struct Par {
    QByteArray ChavePem;       // private key, PEM
    QByteArray CertificadoPem; // certificate, PEM
};

// A self-signed authority.
Par CriaAutoridade(const QString& nome, int dias = 3650);
// A server certificate for "localhost" and 127.0.0.1, issued by `autoridade`.
Par CriaServidor(const Par& autoridade, int dias = 3650);
// An A1 of a company, issued by `autoridade`: common name "razao:cnpj" and the CNPJ in the
// ICP-Brasil alternative name, as a PKCS#12 protected by `senha`.
QByteArray CriaA1(const Par& autoridade, const QString& razaoSocial, const QString& cnpj,
                  const QByteArray& senha, int dias = 365);

// Puts `cnpj` in the certificate's ICP-Brasil alternative name (other name 2.16.76.1.3.3).
void AcrescentaCnpj(X509* x509, const QByteArray& cnpj);

// Writes the authority and the server certificate into `pasta` (autoridade.pem,
// autoridade-chave.pem, servidor.pem, servidor-chave.pem; keys readable by the owner only),
// keeping files already there; answers the authority. Throws ErroNFe.
Par PreparaPasta(const QString& pasta);

} // namespace CertificadosTreinamento
