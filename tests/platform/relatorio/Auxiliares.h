/*
 * Helpers shared by the report tests. Builders set only the fields the tests vary on text elements
 * and bands, and readers turn a prepared Documento page or an exported PDF back into strings for
 * assertions.
 */
#pragma once

#include "relatorio/Motor.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace Relatorio::Teste {

inline Elemento Texto(const QString& texto, double x, double y, double largura, double altura = 20) {
    Elemento e;
    e.texto = texto;
    // Position and size go straight into the rectangle, in the document's layout units.
    e.geometria = QRectF(x, y, largura, altura);
    return e;
}

inline Banda NovaBanda(Banda::Tipo tipo, const QString& nome, double altura, QList<Elemento> elementos = {}) {
    Banda b;
    b.tipo = tipo;
    b.nome = nome;
    b.altura = altura;
    b.elementos = std::move(elementos);
    return b;
}

// The texts of a prepared page, top to bottom and left to right.
inline QStringList TextosDaPagina(const Documento& doc, int pagina) {
    // The page's items are copied, so sorting leaves the document unchanged.
    auto itens = doc.paginas.at(pagina).itens;
    std::stable_sort(itens.begin(), itens.end(), [](const Elemento& a, const Elemento& b) {
        // Tops within 0.01 of each other count as one row and are ordered by their left edge;
        // stable_sort keeps the original order on exact ties.
        return a.geometria.top() < b.geometria.top() - 0.01 ||
               (qAbs(a.geometria.top() - b.geometria.top()) <= 0.01 &&
                a.geometria.left() < b.geometria.left());
    });
    QStringList textos;
    for (const auto& e : itens)
        if (e.tipo == Elemento::Tipo::Texto)
            textos << e.texto;
    return textos;
}

// The text of a PDF as poppler's pdftotext reads it, one string per page.
inline QStringList TextoDoPdf(const QString& arquivo) {
    QProcess p;
    // The "-" sends the text to standard output, and -layout keeps columns apart with spaces;
    // pdftotext separates pages with form feeds, which the split below uses.
    p.start("pdftotext", {"-layout", arquivo, "-"});
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) não está instalado";
        return {};
    }
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    // The form feed after the last page leaves an empty trailing piece, which is dropped.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

} // namespace Relatorio::Teste
