#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The files the program carries as resources and writes into its folder at start:
// pairs of (file name relative to the program folder, resource name under
// ":/recursos/"), in extraction order.
QList<QPair<QString, QString>> TabelaArquivosExecucao();

// Writes one carried file unless the marker "Desabilita.txt" is in the program
// folder or the file already exists (then it is left untouched). Throws
// std::runtime_error when the resource is missing or the file cannot be written.
void ExtraiArquivoRecurso(const QString& arquivo, const QString& recurso);

// ExtraiArquivoRecurso for every entry of the table.
void ExtraiArquivosExecucao();
