#pragma once

// The checkout's uses of the maker's web service (FDataModule().TBuscaFiscal1).

#include <QString>
#include <optional>

namespace ServicosFabricante {

// The SEFAZ address list refresh of the cash-session opening: when the service announces a
// version other than URLVERSAO of NFCE_CONFIGURACAO, the list is downloaded beside the
// installation's own (SefazNFCe::ArquivoEnderecosLocal), checked, and put in its place in
// one step; URLVERSAO is recorded only then. A failed, cut or broken download leaves the
// list and the version as they were. True when the list was replaced.
bool AtualizaURLsSefaz();

// A downloaded address list is usable: at least one "UF_amb" section, and every such
// section gives every service an https address.
bool ListaEnderecosValida(const QString& arquivo, QString* motivo = nullptr);

// The service's contingency notice for the state: true only when it answers 200 with
// CONTINGENCIA "SIM"; no service, a failure or any other answer count as false.
bool ContingenciaAnunciada(const QString& uf);

// The cloud credentials of the installation (client code of PARAM.ini [FABRICANTE]),
// asked at the moment of use and kept only by the caller; none unless the service
// answered 200 with a client ID.
struct CredenciaisNuvem {
    QString ClientID;
    QString ClientSecret;
    QString AccessToken;
};
std::optional<CredenciaisNuvem> ConsultaCredenciaisNuvem();

// The current version of the fiscal schemas of the document type ("NFE"); none unless
// the service answered 200 with a version. Failures are logged, never thrown.
std::optional<QString> ConsultaVersaoXSD(const QString& tipo);

// Gives the schema update (FDataModule().ServicoFabricante) these two answers of the service.
void LigaAtualizacaoSchemas();

} // namespace ServicosFabricante
