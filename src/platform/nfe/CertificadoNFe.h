#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

// The issuer's A1 certificate (PKCS#12) as the note's signature needs it: the private key
// and only the signer's own certificate (a chain inside the file is left out of KeyInfo,
// which takes one certificate).
class CertificadoNFe {
public:
    // Throws ErroNFe with a message for the operator: file missing, not PKCS#12 or wrong
    // password, no private key.
    static CertificadoNFe Abre(const QString& arquivo, const QByteArray& senha);
    static CertificadoNFe DeDados(const QByteArray& pkcs12, const QByteArray& senha);

    CertificadoNFe();
    ~CertificadoNFe();
    CertificadoNFe(CertificadoNFe&&) noexcept;
    CertificadoNFe& operator=(CertificadoNFe&&) noexcept;

    bool Vazio() const;
    // The CNPJ of the ICP-Brasil alternative name, else the 14 characters after ":" in
    // the common name; empty when it names none.
    const QString& CNPJ() const { return m_cnpj; }
    const QString& Titular() const { return m_titular; }
    const QDateTime& ValidoDe() const { return m_validoDe; }
    const QDateTime& ValidoAte() const { return m_validoAte; }
    QByteArray CertificadoDer() const;

    // Refuses a certificate that is outside its validity at `agora` or names another CNPJ
    // than `cnpjEmitente` (the base, the first 8 characters, must match).
    void ConfereUso(const QString& cnpjEmitente, const QDateTime& agora) const;

    // RSA PKCS#1 v1.5 signature of `dados` with the certificate's key (SHA-1).
    QByteArray AssinaTexto(const QByteArray& dados) const;

    struct Dados;
    const Dados& Interno() const { return *m_dados; }

private:
    std::unique_ptr<Dados> m_dados;
    QString m_cnpj, m_titular;
    QDateTime m_validoDe, m_validoAte;
};
