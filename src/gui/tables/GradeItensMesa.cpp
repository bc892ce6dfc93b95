/*
 * Wraps a TabelaMemoria in an identity proxy that finds each column by the field name in the
 * source's horizontal header and looks that name up in a fixed table of visible columns. For those
 * columns it replaces the header text with a caption, and numeric columns are formatted and
 * right-aligned. Aplica installs the proxy on a grid, hides every column not in the table and lets
 * PRODUTO take the spare width. Columns are never moved, so row and column indexes on the view
 * match the source.
 */
#include "gui/tables/GradeItensMesa.h"

#include "Util/Biblioteca.h"
#include "config/TabelaMemoria.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// One visible column: the source field name, the caption shown, and an optional FormatFloat mask;
// a null formato leaves the value as the source gives it.
struct ColunaVisivel {
    const char* campo;
    const char* titulo;
    const char* formato; // numbers only
};

constexpr ColunaVisivel Visiveis[] = {
    {"SEL", "Sel.", nullptr},
    {"CODIGO_INTERNO", "Código", nullptr},
    {"PRODUTO", "Descrição", nullptr},
    {"QTDE", "Qtde", "#,##0.###"},
    {"VALOR", "Valor", "#,##0.00"},
    {"TOTAL", "Total", "#,##0.00"},

    {"MEIAPIZZA", "Meia Pizza", nullptr},
    {"GARCON", "Garçom", nullptr},
    {"COMANDA", "Comanda", nullptr},

};

// Linear search by exact field name; nullptr means the column is not shown, which both data and
// Aplica rely on.
const ColunaVisivel* Visivel(const QString& campo) {
    for (const ColunaVisivel& c : Visiveis)
        if (campo == QLatin1String(c.campo))
            return &c;
    return nullptr;
}

} // namespace

GradeItensMesa::GradeItensMesa(TabelaMemoria& linhas, QObject* pai) : QIdentityProxyModel(pai) {
    setSourceModel(&linhas);
}

QString GradeItensMesa::Coluna(int secao) const {
    return sourceModel()->headerData(secao, Qt::Horizontal).toString();
}

QVariant GradeItensMesa::data(const QModelIndex& indice, int papel) const {
    // Coluna reads the header from the source, not from this proxy, so the lookup always uses the
    // field name, never the replaced caption.
    const ColunaVisivel* coluna = Visivel(Coluna(indice.column()));
    if (!coluna || !coluna->formato)
        return QIdentityProxyModel::data(indice, papel);
    // Only columns with a mask are right-aligned; every other role of those columns falls through
    // to the source below.
    if (papel == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
        return QIdentityProxyModel::data(indice, papel);
    const QVariant valor = QIdentityProxyModel::data(indice, papel);
    // A null value shows as empty instead of being formatted as zero; other values go through the
    // column's mask, e.g. QTDE keeps up to three decimals and VALOR exactly two.
    return valor.isNull() ? QVariant() : QVariant(FormatFloat(coluna->formato, valor.toDouble()));
}

QVariant GradeItensMesa::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Only horizontal display captions are replaced; vertical headers and other roles come from
    // the source unchanged.
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
        if (const ColunaVisivel* coluna = Visivel(Coluna(secao)))
            return QString::fromUtf8(coluna->titulo);
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
}

void GradeItensMesa::Aplica(QTableView& grade, TabelaMemoria& linhas) {
    // A new proxy is created on each call and parented to the grid, so it is destroyed together
    // with the grid.
    grade.setModel(new GradeItensMesa(linhas, &grade));
    QHeaderView* cabecalho = grade.horizontalHeader();
    for (int c = 0; c < linhas.columnCount(); ++c) {
        const QString campo = linhas.headerData(c, Qt::Horizontal).toString();
        // Visibility is set once, from the columns the source has at this moment.
        grade.setColumnHidden(c, !Visivel(campo));
        cabecalho->setSectionResizeMode(c, campo == QLatin1String("PRODUTO") ? QHeaderView::Stretch
                                                                             : QHeaderView::ResizeToContents);
    }
    grade.verticalHeader()->hide();
    grade.setEditTriggers(QAbstractItemView::NoEditTriggers);
}
