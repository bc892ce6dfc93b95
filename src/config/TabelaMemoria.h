#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A small in-memory table with typed fields, the rows of a printed document. The column
// headers are the field names, so a report reads it as a data source by field name.
class TabelaMemoria : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Campo {
        QString nome;
        QMetaType::Type tipo = QMetaType::QString;
    };

    explicit TabelaMemoria(QList<Campo> campos = {}, QObject* pai = nullptr);

    const QList<Campo>& Campos() const { return m_campos; }
    // Position of a field (compared without case); -1 when the table has none.
    int IndiceCampo(const QString& nome) const;

    // Appends a row; values by field name, missing ones are null. A value that does not
    // convert to its field's type, or an unknown field, raises std::invalid_argument.
    void Adiciona(const QVariantMap& valores);
    void Limpa();
    QVariant Valor(int linha, const QString& campo) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QList<Campo> m_campos;
    QList<QVariantList> m_linhas;
};
