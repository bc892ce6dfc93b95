#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QSqlQueryModel;

// Type of a grid column's field, as the data set declares it.
enum class TipoCampo { Texto, Inteiro, Data, Hora, DataHora, Float, Currency, Decimal };

// One column of a data grid: the field it shows, its title and whether it is shown.
struct ColunaGrade {
    QString campo;
    QString titulo;
    TipoCampo tipo = TipoCampo::Texto;
    bool visivel = true;
    int colunaModelo = -1; // the model column holding the field's values

    // Float, currency and decimal fields: printed with two decimals, right-aligned.
    bool Fracionaria() const;
};

// A data grid as the screens describe it: the model with the rows (owned by the
// screen) and the grid's columns.
struct GradeDados {
    QAbstractItemModel* modelo = nullptr;
    QList<ColunaGrade> colunas;

    // Appends a column whose values are in the model's column of the same position.
    ColunaGrade& AdicionaColuna(const QString& campo, const QString& titulo,
                                TipoCampo tipo = TipoCampo::Texto);

    // The column of a field, compared without case; null when the grid has none.
    const ColunaGrade* BuscaColuna(const QString& campo) const;

    // A grid over a query: one visible column per field, titled with the field's
    // name and typed by the field's value type.
    static GradeDados DaConsulta(QSqlQueryModel& consulta);
};
