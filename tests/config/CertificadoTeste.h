#pragma once

#include <QByteArray>
#include <QString>

// A self-signed A1 certificate as a PKCS#12 file, made for a test.
struct CertificadoTeste {
    QString titular;         // common name, e.g. "LOJA LTDA:11222333000181"
    QString cnpjAlternativo; // ICP-Brasil alternative name; empty for none
    long serie = 1;
    int diasValidade = 365;

    QByteArray Pkcs12(const QString& senha) const;
    void Grava(const QString& arquivo, const QString& senha) const;
};
