#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

class QSqlQuery;

// A colour of the settings: a Windows colour value (0x00BBGGRR) as a number or a
// text; system colour indexes (negative), names and empty texts give no colour.
QColor CorWindows(int valor);
QColor CorWindows(const QString& valor);

// The grid of a search dialog: the rows a query gave, the visible columns with
// their display masks, sorting by a column title and the striped row colours of
// the settings (odd record numbers in GRID, even ones white).
class GradePesquisa : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        QString mascara;       // FormatFloat mask; empty shows the value as it is, dates "dd/mm/yyyy"
        bool marcacao = false; // drawn as a check box, ticked for "S"
    };

    explicit GradePesquisa(QList<Coluna> colunas, QObject* pai = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    // Replaces the rows with those of an executed query (fields by column name).
    void CarregaConsulta(QSqlQuery& consulta);
    void DefineLinhas(QList<QVariantMap> linhas);
    void Limpa();

    const QVariantMap& Linha(int linha) const { return m_linhas.at(linha); }
    QVariant Valor(int linha, const QString& campo) const;
    void DefineValor(int linha, const QString& campo, const QVariant& valor);
    int IndiceColuna(const QString& campo) const;

    // A title click: ascending on a new column, then switching on the same one.
    void OrdenaPorTitulo(int coluna);

private:
    QList<Coluna> m_colunas;
    QList<QVariantMap> m_linhas;
    int m_colunaOrdem = -1;
    bool m_descendente = false;
};
