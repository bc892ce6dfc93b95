#pragma once

#include <QString>

// The fiscal XML schemas kept current: the maker's service tells the current version of the
// NF-e schemas (FDataModule().ServicoFabricante); when that version's folder
// "Vendas/XSD<versão>/" is missing it is created, the package "xsd.zip" is downloaded from
// the maker's cloud folder and unpacked there, the version recorded in NFCE_CONFIGURACAO.XSD
// and the fiscal components set up again, so the NFC-e is validated against it.
//
// Never throws: a failure is logged, the status window closed, and a failed or missing
// package leaves the new folder empty and the version unrecorded (the folder exists, so the
// download is not tried again until the service announces another version).
void AtualizaSchemas();

// The cloud file of the package.
inline const QString PacoteSchemasNFe = QStringLiteral("/atualizacoes/xsd/nfe/xsd.zip");
