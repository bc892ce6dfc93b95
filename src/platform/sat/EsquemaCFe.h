#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Validation of the data-entry XML against the CF-e schemas with libxml2. The
// published schemas write their patterns with ^ and $ anchors, which XML Schema
// reads as plain characters; they are removed in memory, the files stay as they are.
namespace EsquemaCFe {

QString ArquivoVenda(const QString& pasta, double versaoDadosEnt); // emissao_cfe_00VV.xsd
QString ArquivoCancelamento(const QString& pasta,
                            double versaoDadosEnt); // cancelamento_00VV.xsd, 0.06 before 0.08

QByteArray SemAncoras(const QByteArray& xsd);

// The schema's complaints, one per line; empty when the document is valid. Throws
// ErroSAT when the schema file cannot be read or is not a schema.
QStringList Valida(const QByteArray& xml, const QString& arquivoSchema);
QStringList ValidaSchema(const QByteArray& xml, const QByteArray& schema, const QString& nomeSchema);

} // namespace EsquemaCFe
