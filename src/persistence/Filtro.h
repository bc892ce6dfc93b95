#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>

// A WHERE condition: text written by the program, with a "?" for every value
// that came from outside; the values travel bound, never inside the text.
struct Filtro {
    QString texto;
    QVariantList valores;

    Filtro() = default;
    Filtro(const QString& texto, const QVariantList& valores = {}) : texto(texto), valores(valores) {}
    Filtro(const char* texto) : texto(QString::fromUtf8(texto)) {}

    // "COLUNA = ?" with the value bound.
    static Filtro Igual(const QString& coluna, const QVariant& valor) {
        return Filtro(coluna + " = ?", {valor});
    }

    bool Vazio() const { return texto.trimmed().isEmpty(); }

    // The condition with each "?" replaced by its value as a SQL literal (text
    // quoted with inner quotes doubled), for peers that only take text.
    QString TextoLiteral() const;
};

Q_DECLARE_METATYPE(Filtro)
