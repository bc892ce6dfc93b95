#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Validation against the official NF-e schemas with libxml2.
//
// The official files are carried unchanged. They predate the alphanumeric CNPJ of 2026,
// so Prepara writes them to the working folder with one overlay that widens exactly the
// patterns that change: the CNPJ types, the note's Id, the key, the event and voiding Ids
// and the key inside the QR code. Everything else stays as published.
namespace EsquemaNFe {

// Copies the schema files of `origem` (a folder or a Qt resource prefix) to `destino`
// applying the overlay. Throws ErroNFe when a file cannot be read or written, or when an
// overlay pattern is no longer found in the official text (a new schema package).
void Prepara(const QString& origem, const QString& destino);

// The folder to validate against. A package the program downloaded (its "xsd.zip" beside
// the files) is used as published when its nfe_v4.00.xsd compiles. Otherwise the carried
// schemas of `origem` are prepared in `pasta`, or in `reserva` when `pasta` holds a broken
// package (left as it is); `aviso` then tells why the package was set aside.
QString Escolhe(const QString& pasta, const QString& origem, const QString& reserva,
                QString* aviso = nullptr);

// Empty when nfe_v4.00.xsd of `pasta` and everything it includes compile; otherwise why not.
QString Confere(const QString& pasta);

// The overlay applied to one file's text (unchanged for files it does not touch).
QByteArray AplicaSobreposicao(const QString& nomeArquivo, const QByteArray& xsd);

// The schema's complaints, one per line; empty when the document is valid. The compiled
// schema is kept per file for the next calls. Throws ErroNFe when the schema cannot be read.
QStringList Valida(const QByteArray& xml, const QString& arquivoSchema);

} // namespace EsquemaNFe
