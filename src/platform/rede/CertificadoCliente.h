#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Rede {

// A client certificate with its private key, from a PKCS#12 (A1) file. The file and its
// password stay in memory only; both are wiped when the object goes away.
class CertificadoCliente {
public:
    CertificadoCliente() = default;
    // Reads and opens the file; throws ErroRede (Certificado or Arquivo) when the file
    // cannot be read, the password is wrong or it holds no certificate with a key.
    CertificadoCliente(const QString& arquivo, const QByteArray& senha);
    static CertificadoCliente DeDados(const QByteArray& pkcs12, const QByteArray& senha);
    ~CertificadoCliente();
    CertificadoCliente(const CertificadoCliente& outro) = default;
    CertificadoCliente& operator=(const CertificadoCliente& outro);

    bool Vazio() const { return m_pkcs12.isEmpty(); }
    const QByteArray& Pkcs12() const { return m_pkcs12; }
    const QByteArray& Senha() const { return m_senha; }
    const QString& Titular() const { return m_titular; }
    const QDateTime& ValidoAte() const { return m_validoAte; }

private:
    void Abre(const QString& origem);
    void Apaga();

    QByteArray m_pkcs12;
    QByteArray m_senha;
    QString m_titular;
    QDateTime m_validoAte;
};

} // namespace Rede
