#pragma once

// One IntPos file of the file-exchange TEF clients: "AAA-BBB = value" lines, the first
// 000-000 and the last 999-999 = 0.
//
// Reading is lenient (CR LF or LF, Latin-1 bytes, "AAA-BBB =" with no value, receipt
// lines between double quotes, repeated keys: the last wins, unknown fields kept);
// writing is strict (CR LF, printable ASCII only, accents dropped).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tef {

class ArquivoTEF {
public:
    static ArquivoTEF Le(const QByteArray& bytes);
    QByteArray Texto() const;

    // "AAA-BBB" for field AAA, repetition BBB.
    static QString Chave(int campo, int indice = 0);

    bool Tem(int campo, int indice = 0) const;
    QString Valor(int campo, int indice = 0) const;
    // The value as a whole number; false when absent or not a number.
    bool Inteiro(int campo, int indice, qlonglong& valor) const;
    void Define(int campo, int indice, const QString& valor);
    void Define(int campo, const QString& valor) { Define(campo, 0, valor); }
    void Remove(int campo, int indice = 0);

    // The lines of a receipt whose count is in campoQuantidade (028, 710, 712, 714) and
    // whose lines are campoQuantidade + 1 (029, 711, 713, 715).
    QStringList Linhas(int campoQuantidade) const;

    // The trailer 999-999 is present: the writer finished the file.
    bool Completo() const { return Tem(999, 999); }
    bool Vazio() const { return m_campos.isEmpty(); }

    const QList<QPair<QString, QString>>& Campos() const { return m_campos; }

private:
    QList<QPair<QString, QString>> m_campos; // in file order
};

} // namespace tef
