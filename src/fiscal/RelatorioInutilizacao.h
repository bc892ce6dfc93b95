#pragma once

#include "fiscal/ConfiguracaoFiscal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The voiding report of a range of NFC-e numbers, drawn from the homologated voiding
// (procInutNFe): tagged text for the thermal printer, or the same lines as a report (PDF,
// preview, printer queue) when ESCPOS is not "SIM".
namespace RelatorioInutilizacao {

struct Inutilizacao {
    QString Id; // without "ID"
    QString CNPJ, xJust;
    int tpAmb = 0, mod = 65, serie = 0, ano = 0, nNFIni = 0, nNFFin = 0;
    QString cStat, xMotivo, nProt;
    QDateTime dhRecbto;
};

// Throws with the reason when the text is not a complete procInutNFe.
Inutilizacao Le(const QByteArray& procInutNFe);

// `empresa` is the company name shown under the title (left out when empty).
QString Texto(const Inutilizacao& inutilizacao, const QString& empresa);

// The stored voiding of `id` (with or without "ID"): the XML store (tpInutilizacao), else
// Vendas/Inutilizadas/<id>-Inu.xml. Throws naming what is missing.
QByteArray XMLDaInutilizacao(const QString& id);

// Prints the report of the voiding `procInutNFe` with the printer of `config`. Throws with a
// message.
void Imprime(const QByteArray& procInutNFe, const ConfiguracaoExtrato& config);

// Reads the voiding of `id` back (XMLDaInutilizacao) and prints it with the fiscal
// configuration; a failure is shown to the operator with `contexto` before it (empty: the
// message alone). True when printed.
bool Reimprime(const QString& id, const QString& contexto = {});

} // namespace RelatorioInutilizacao
