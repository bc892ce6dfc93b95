#pragma once

#include "platform/nfe/NFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The NFC-e as XML: element order of the layout's schema, its decimal formats, no
// indentation (the signature covers the bytes as written).
namespace XmlNFe {

// The unsigned <NFe> with <infNFe> (namespace of the NF-e, no XML declaration). The
// key is computed from ide and emit. Throws ErroNFe naming the field when a required
// field is empty, a text has nothing printable, or a value is negative or has more
// decimals than its field allows.
QByteArray Escreve(NFe& nfe);

// "2026-12-15T09:30:00-03:00"
QString DataHora(const QDateTime& dataHora);
// Free text as the layout accepts it: no control characters, characters outside
// Latin-1 replaced by their unaccented form or a space, spaces collapsed and trimmed,
// cut at `tamanhoMaximo`.
QString Limpa(const QString& texto, int tamanhoMaximo = 0);
// `valor` with `minimo` to `maximo` decimals and a point; throws ErroNFe naming `campo`
// when it is negative or needs more than `maximo` decimals.
QString Decimal(const QString& campo, double valor, int minimo, int maximo);

} // namespace XmlNFe
