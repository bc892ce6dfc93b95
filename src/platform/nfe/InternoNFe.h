#pragma once

#include "platform/nfe/CertificadoNFe.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

// The OpenSSL objects behind a CertificadoNFe (shared by the signature code only).
struct CertificadoNFe::Dados {
    Dados(EVP_PKEY* c, X509* x) : chave(c), x509(x) {}
    ~Dados() {
        EVP_PKEY_free(chave);
        X509_free(x509);
    }
    Dados(const Dados&) = delete;
    Dados& operator=(const Dados&) = delete;
    EVP_PKEY* chave = nullptr;
    X509* x509 = nullptr;
};
