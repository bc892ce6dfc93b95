/*
 * Lists the grid's columns as checkable rows in the grid's order, so row i stands for column i.
 * Every tick change is reported through Tela::Alterada. The grid itself is never changed here.
 */
#include "reports/TFrmColunas.h"

#include "reports/GradeDados.h"

TFrmColunas::TFrmColunas(const GradeDados& grade, QObject* pai) : Tela(pai) {
    for (const auto& coluna : grade.colunas) {
        auto* item = new QStandardItem(coluna.titulo);
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(coluna.visivel ? Qt::Checked : Qt::Unchecked);
        m_colunas.appendRow(item);
    }
    connect(&m_colunas, &QStandardItemModel::itemChanged, this, &Tela::Alterada);
}

bool TFrmColunas::Marcada(int coluna) const {
    // A row out of range has no item and reads as unticked; Marca ignores such a row.
    const QStandardItem* item = m_colunas.item(coluna);
    return item && item->checkState() == Qt::Checked;
}

void TFrmColunas::Marca(int coluna, bool marcada) {
    if (QStandardItem* item = m_colunas.item(coluna))
        item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

bool TFrmColunas::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    Q_UNUSED(modificadores);
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Confirma();
        return true;
    case Qt::Key_Escape:
        Cancela();
        return true;
    default:
        // Any other key is left to the caller.
        return false;
    }
}
