#pragma once

#include "Layout.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace Relatorio {

// One prepared page: the elements with their text already filled in, placed in
// report units from the page's top-left corner.
struct Pagina {
    QList<Elemento> itens;
};

// A prepared report, ready to be drawn, saved, printed or previewed.
class Documento {
public:
    QString titulo;
    QSizeF tamanhoPagina;  // mm
    bool continuo = false; // one page as tall as its contents, for paper rolls
    QList<Pagina> paginas;

    int QuantidadePaginas() const { return paginas.size(); }
    QSizeF TamanhoEmUnidades() const { return tamanhoPagina * UnidadesPorMm; }

    // Draws a page in report units on a device of 96 dots per inch (scale the painter for zoom).
    void Desenha(QPainter& pintor, int pagina) const;
    QImage Imagem(int pagina, double zoom = 1) const;

    // Throws Erro with a Portuguese message when the file cannot be written.
    void ExportaPdf(const QString& arquivo) const;
    QByteArray Pdf() const;

    // Sends the report to a CUPS queue through "lp" (the default queue when `fila`
    // is empty); a continuous page asks for paper of its own size. Throws Erro with
    // the reason when it is refused.
    void Imprime(const QString& fila, int copias = 1) const;
};

// The CUPS queues of this machine ("lpstat -e"); empty when CUPS is not installed.
QStringList FilasImpressao();

} // namespace Relatorio
