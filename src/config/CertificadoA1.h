#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// What the settings screen shows of an A1 certificate (a PKCS#12 file).
struct DadosCertificado {
    QString Arquivo;
    QString NumeroSerie; // hexadecimal, upper case
    QString RazaoSocial;
    QString CNPJ; // 14 characters (letters in an alphanumeric CNPJ); empty when it names none
    QString Emissor;
    QDateTime Validade; // UTC
};

class ErroCertificado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace CertificadoA1 {

// Opens a PKCS#12 file with its password. The company is the holder's common name up to
// ":"; the CNPJ comes from the ICP-Brasil alternative name of a company certificate, or
// else from the 14 digits after ":" in the common name. Throws ErroCertificado.
DadosCertificado Le(const QString& arquivo, const QString& senha);
DadosCertificado LeDados(const QByteArray& pkcs12, const QString& senha);

// The ".pfx" files of a folder that open with one of the passwords and name a CNPJ, by
// file name; the others are left out.
QList<DadosCertificado> ListaPasta(const QString& pasta, const QStringList& senhas);

} // namespace CertificadoA1
