#pragma once

#include "platform/rede/CertificadoCliente.h"
#include "platform/rede/ErroRede.h"

#include <QLoggingCategory>
#include <QString>
#include <curl/curl.h>
#include <memory>

// Pieces shared by the HTTP, download and e-mail code over libcurl.
namespace Rede {
Q_DECLARE_LOGGING_CATEGORY(lcRede)
}

namespace Rede::Curl {

// Settings of a secure connection, common to HTTPS and SMTP.
struct Seguranca {
    bool verificaPeer = true;
    QString arquivoCA; // PEM bundle; empty = the system's bundle
    CertificadoCliente certificado;
};

struct Liberador {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, Liberador>;
using Lista = std::unique_ptr<curl_slist, Liberador>;

// A new easy handle (libcurl initialised once per process), with no signals and no
// proxy taken from the environment.
Easy NovoEasy(int tempoConexaoMs, int tempoTotalMs);
void AplicaSeguranca(CURL* c, const Seguranca& seguranca);
void Acrescenta(Lista& lista, const QByteArray& linha);

// The failure of a transfer as an ErroRede naming the host.
ErroRede Erro(CURLcode codigo, const QString& host, const char* detalhe);

} // namespace Rede::Curl
