/*
 * Provides a table model for search grids, holding rows as maps keyed by upper-case field name,
 * plus colour conversion for the settings. CarregaConsulta and DefineLinhas replace all rows and
 * reset the sort state. data() formats each cell from its Coluna: check box, mask, date or plain
 * text, with striped backgrounds. OrdenaPorTitulo sorts the rows in place and switches direction
 * on repeated clicks of the same column.
 */
#include "checkout/dialogos/GradePesquisa.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TParametrosSistema.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

QColor CorWindows(int valor) {
    if (valor < 0)
        return {};
    // The low byte is red: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

QColor CorWindows(const QString& valor) {
    bool ok = false;
    // Only a base-10 number is accepted: "clRed" or an empty text give an invalid colour.
    const int numero = valor.trimmed().toInt(&ok);
    return ok ? CorWindows(numero) : QColor();
}

namespace {

bool Menor(const QVariant& a, const QVariant& b) {
    // Values QVariant cannot order, such as a null against a number, count as not less either way,
    // so stable_sort leaves them in their current order.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace

GradePesquisa::GradePesquisa(QList<Coluna> colunas, QObject* pai)
    : QAbstractTableModel(pai), m_colunas(std::move(colunas)) {}

int GradePesquisa::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int GradePesquisa::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_colunas.size());
}

QVariant GradePesquisa::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= m_linhas.size())
        return {};
    const Coluna& coluna = m_colunas.at(indice.column());
    const QVariant valor = m_linhas.at(indice.row()).value(coluna.campo);
    switch (papel) {
    case Qt::CheckStateRole:
        if (coluna.marcacao)
            return valor.toString() == "S" ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DisplayRole:
        // Check-box columns show no text, and nulls show an empty cell rather than "0" or a
        // formatted zero.
        if (valor.isNull() || coluna.marcacao)
            return QString();
        if (!coluna.mascara.isEmpty())
            return FormatFloat(coluna.mascara, valor.toDouble());
        if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
            return FormatDateTime("dd/mm/yyyy", valor.toDate());
        return valor.toString();
    case Qt::EditRole:
        return valor;
    case Qt::TextAlignmentRole:
        if (!coluna.mascara.isEmpty())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        // Row index 1, 3, … (the 2nd, 4th … record) is white. Row 0 and the other even indexes
        // take GRID when a context exists and GRID gives a valid colour; otherwise the view's
        // default is used.
        if (indice.row() % 2 == 1)
            return QColor(Qt::white);
        if (Contexto::Existe())
            if (const QColor cor = CorWindows(ParametrosSistema().GRID); cor.isValid())
                return cor;
        return {};
    default:
        return {};
    }
}

QVariant GradePesquisa::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= m_colunas.size())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return m_colunas.at(secao).titulo;
}

void GradePesquisa::CarregaConsulta(QSqlQuery& consulta) {
    QList<QVariantMap> linhas;
    while (consulta.next()) {
        const QSqlRecord registro = consulta.record();
        QVariantMap linha;
        for (int i = 0; i < registro.count(); ++i)
            linha.insert(registro.fieldName(i).toUpper(), registro.value(i));
        linhas << linha;
    }
    DefineLinhas(std::move(linhas));
}

void GradePesquisa::DefineLinhas(QList<QVariantMap> linhas) {
    beginResetModel();
    m_linhas = std::move(linhas);
    // New rows are unsorted: the next title click sorts ascending whatever was clicked before.
    m_colunaOrdem = -1;
    m_descendente = false;
    endResetModel();
}

void GradePesquisa::Limpa() {
    DefineLinhas({});
}

QVariant GradePesquisa::Valor(int linha, const QString& campo) const {
    if (linha < 0 || linha >= m_linhas.size())
        return {};
    return m_linhas.at(linha).value(campo);
}

void GradePesquisa::DefineValor(int linha, const QString& campo, const QVariant& valor) {
    if (linha < 0 || linha >= m_linhas.size())
        return;
    // A field with no visible column is still stored, but no dataChanged is sent for it.
    m_linhas[linha].insert(campo, valor);
    const int coluna = IndiceColuna(campo);
    if (coluna >= 0)
        emit dataChanged(index(linha, coluna), index(linha, coluna));
}

int GradePesquisa::IndiceColuna(const QString& campo) const {
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).campo == campo)
            return i;
    return -1;
}

void GradePesquisa::OrdenaPorTitulo(int coluna) {
    if (coluna < 0 || coluna >= m_colunas.size())
        return;
    // Clicking column 2 sorts ascending, clicking it again sorts descending, then ascending again;
    // clicking column 3 starts ascending.
    m_descendente = coluna == m_colunaOrdem && !m_descendente;
    m_colunaOrdem = coluna;
    const QString campo = m_colunas.at(coluna).campo;
    const bool descendente = m_descendente;
    beginResetModel();
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const QVariantMap& a, const QVariantMap& b) {
        // Descending swaps the arguments instead of negating the result, so rows with equal values
        // keep their relative order in both directions.
        return descendente ? Menor(b.value(campo), a.value(campo)) : Menor(a.value(campo), b.value(campo));
    });
    endResetModel();
}
