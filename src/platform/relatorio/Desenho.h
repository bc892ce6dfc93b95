#pragma once

#include "Layout.h"

class QPainter;

// Measuring and drawing of elements, shared by the preparation (which needs the
// height of wrapped text) and the rendering, so both see the same lines.
namespace Relatorio::Desenho {

inline constexpr double FolgaHorizontal = 2;
inline constexpr double FolgaVertical = 1;

// Height the element's text needs at its width, gaps included.
double AlturaTexto(const Elemento& e);

// Where the element's text must be cut so that its lines fit in `altura`: the position
// in `e.texto` of the first line that does not fit (its size when all fit).
int CorteTexto(const Elemento& e, double altura);

void DesenhaElemento(QPainter& pintor, const Elemento& e);

} // namespace Relatorio::Desenho
