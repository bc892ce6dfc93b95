#pragma once

#include "platform/nfe/CertificadoNFe.h"
#include "platform/nfe/ClienteSefaz.h"

#include <QString>
#include <memory>

struct ConfiguracaoFiscal;

// The checkout's link to SEFAZ for NFC-e: the web-service list (the program's, with the
// installation's file "nfce-webservices.ini" over it), the A1 of the settings, the time-outs
// of PARAM.ini [SEFAZ] (TempoConexao and TempoResposta in milliseconds; ArquivoCA, the
// authorities trusted for the servers, empty = the system's) and the contingency checks.
namespace SefazNFCe {

// The installation's own web-service list (overrides the program's, key by key).
QString ArquivoEnderecosLocal();
Sefaz::Enderecos Enderecos(const QString& uf, int tpAmb);

// A client and the certificate it signs with (kept alive together).
struct Conexao {
    CertificadoNFe Certificado;
    std::unique_ptr<ClienteSefaz> Cliente;
};
// Throws ErroNFe with the reason (certificate, addresses).
std::unique_ptr<Conexao> Conecta(const ConfiguracaoFiscal& config);

// A failure of the sending step counts as a communication failure: the typed failure, or
// one of the markers of its text (time-outs, refused or dropped connections, HTTP 404, 500,
// 503, 504, 999), unless SEFAZ answered 539 or 204.
bool FalhaComunicacao(const QString& mensagem, int cStat);

// Contingency forced: "OFFLINE" of PARAM.ini is "SIM"; else not when "desabilita.txt" is in
// the installation folder; else when there is no internet connection, or when the maker's
// service announces contingency for the configured state (no service counts as no).
bool ContingenciaObrigatoria();
// No non-loopback interface up with a default route.
bool SemInternet();
// An offline NFC-e of the current month waits to be sent (false while contingency is forced).
bool ExisteContingenciaPendente();

// The status answer of SEFAZ with the fiscal configuration applied. Throws ErroNFe (the
// certificate, the addresses) or Sefaz::ErroSefaz (no usable answer).
Sefaz::Retorno ConsultaStatus();
// The sale screen's fiscal-status key: "Status Serviço\r\n" + the answer's reason + "\r\n".
// Throws as ConsultaStatus.
QString StatusServico();
// The settings screen's "testar Status de Serviço": the text for the answer, and whether it
// is shown as an error (anything but 107).
QString MensagemStatusConfiguracao(const Sefaz::Retorno* retorno, bool& erro);

// Training mode: when PARAM.ini [SEFAZ] Simulador names the local SEFAZ and the addresses
// point to this machine, starts it (when it is not answering yet) on the port of the
// addresses, with its state in "SEFAZ/" and its certificates in "Certificados/". Answers
// what was done, empty when nothing.
QString IniciaSimuladorSefaz();

} // namespace SefazNFCe
