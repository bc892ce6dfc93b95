#pragma once

#include "posprinter/ConfigImpressoraPos.h"
#include "posprinter/ElementoRecibo.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace PosPrinter {

// What the paper shows, for screens and tests.
//
// As text: one string per printed line, aligned with blanks to the normal-font width; expanded
// and condensed characters appear once each (their width counts in the alignment). Blocks
// appear as "[QR Code: data]", "[EAN-13: data]", "[Logo]", "[Corte total]" and the like; on a
// plain-text printer a code prints its data as a line, as the printer does.
QStringList LinhasDoRecibo(const QList<ElementoRecibo>& elementos, const ConfigImpressoraPos& config);

// As a picture one dot per pixel wide (12 dots per normal column), in a monospaced font with
// bold, expanded, condensed, underline, italic and inverse visible and QR codes drawn.
QImage ImagemDoRecibo(const QList<ElementoRecibo>& elementos, const ConfigImpressoraPos& config);

} // namespace PosPrinter
