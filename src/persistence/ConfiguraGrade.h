#pragma once

#include "persistence/Mapeamento.h"

#include <QColor>

// How a grid shows one column of a value-object class; the view applies it to
// the column of the same field name.
struct ColunaGrade {
    QString campo;
    QString titulo;
    Qt::Alignment alinhamentoTitulo = Qt::AlignCenter;
    QColor corTitulo = Qt::blue;
    int largura = 0; // 0 keeps the view's width; -1 hides the column
    bool Oculta() const { return largura < 0; }
};

// The key ("ID") and the columns shown in grids or lookups get their caption,
// centred and blue, and their width when positive; every other column is hidden.
QList<ColunaGrade> ConfiguraGrade(const Mapeamento& mapa);
template <class T> QList<ColunaGrade> ConfiguraGrade() {
    return ConfiguraGrade(T::Mapa());
}
