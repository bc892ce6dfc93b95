/*
 * Keeps rows of typed values in memory and exposes them as a read-only Qt table model whose
 * headers are the field names. Adiciona appends one row at a time by field name, converting each
 * value to its field's type on the way in. Limpa empties the table in one step, and Valor reads a
 * cell by row and field name.
 */
#include "config/TabelaMemoria.h"

#include <stdexcept>

TabelaMemoria::TabelaMemoria(QList<Campo> campos, QObject* pai)
    : QAbstractTableModel(pai), m_campos(std::move(campos)) {}

int TabelaMemoria::IndiceCampo(const QString& nome) const {
    // This is a linear search where the first match wins, so a name matches whatever its case.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TabelaMemoria::Adiciona(const QVariantMap& valores) {
    // Each cell starts as a null value of its field's type, so a key left out reads back as null
    // but keeps that type.
    QVariantList linha;
    for (const Campo& campo : m_campos)
        linha.append(QVariant(QMetaType(campo.tipo)));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const int i = IndiceCampo(it.key());
        if (i < 0)
            throw std::invalid_argument(("Campo inexistente na tabela: " + it.key()).toStdString());
        QVariant valor = it.value();
        // A null value is stored as given; anything else is converted in place. For example, "12"
        // for an int field becomes 12, while "abc" fails and throws.
        if (!valor.isNull() && !valor.convert(QMetaType(m_campos[i].tipo)))
            throw std::invalid_argument(QString("Valor inválido para o campo %1: %2")
                                            .arg(it.key(), it.value().toString())
                                            .toStdString());
        linha[i] = valor;
    }
    // A throw above comes before this insertion, so a failed call leaves the table unchanged. The
    // new row goes at the end, with first and last both equal to the old count.
    beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size()));
    m_linhas.append(linha);
    endInsertRows();
}

void TabelaMemoria::Limpa() {
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

QVariant TabelaMemoria::Valor(int linha, const QString& campo) const {
    const int coluna = IndiceCampo(campo);
    // An unknown field, or a row outside the table, gives an invalid QVariant instead of throwing.
    if (coluna < 0 || linha < 0 || linha >= m_linhas.size())
        return {};
    return m_linhas[linha][coluna];
}

int TabelaMemoria::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int TabelaMemoria::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_campos.size());
}

QVariant TabelaMemoria::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    // The display and edit roles both return the stored value as it is.
    return m_linhas[indice.row()][indice.column()];
}

QVariant TabelaMemoria::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= m_campos.size())
        return {};
    return m_campos[secao].nome;
}
