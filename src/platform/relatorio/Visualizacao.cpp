/*
 * Keeps the preview's page and zoom inside valid ranges and signals Alterada only when one of them
 * really changes, so the window repaints only when needed; keys are turned into the same page and
 * zoom calls.
 */
#include "Visualizacao.h"

namespace Relatorio {

Visualizacao::Visualizacao(Documento documento, QObject* pai)
    : QObject(pai), m_documento(std::move(documento)) {}

QString Visualizacao::TextoPagina() const {
    // With no pages both numbers are zero ("Página 0 de 0"), so the text never shows page 1 of 0.
    return QString("Página %1 de %2")
        .arg(QuantidadePaginas() == 0 ? 0 : m_pagina + 1)
        .arg(QuantidadePaginas());
}

void Visualizacao::IrParaPagina(int pagina) {
    // With 5 pages, 7 becomes 4 and -1 becomes 0; with no pages qMax keeps the range at 0..0.
    pagina = qBound(0, pagina, qMax(0, QuantidadePaginas() - 1));
    if (pagina == m_pagina)
        return;
    m_pagina = pagina;
    emit Alterada();
}

void Visualizacao::SetZoom(double zoom) {
    // At 4, AumentaZoom asks for 5, which is clamped back to 4 and emits nothing.
    zoom = qBound(0.25, zoom, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    emit Alterada();
}

bool Visualizacao::TeclaPressionada(int tecla) {
    switch (tecla) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        ProximaPagina();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        PaginaAnterior();
        return true;
    case Qt::Key_Home:
        PrimeiraPagina();
        return true;
    case Qt::Key_End:
        UltimaPagina();
        return true;
    case Qt::Key_Plus:
        AumentaZoom();
        return true;
    case Qt::Key_Minus:
        DiminuiZoom();
        return true;
    default:
        return false;
    }
}

} // namespace Relatorio
