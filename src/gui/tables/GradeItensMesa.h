#pragma once

#include <QIdentityProxyModel>

class QTableView;
class TabelaMemoria;

// The open lines of a table as the order screens show them: the columns a waiter reads,
// with their captions, money and quantities formatted, the description taking the width
// left. The model's own column names stay what the screens' logic reads.
class GradeItensMesa : public QIdentityProxyModel {
    Q_OBJECT
public:
    GradeItensMesa(TabelaMemoria& linhas, QObject* pai);

    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    // Shows the lines of `linhas` on `grade` this way.
    static void Aplica(QTableView& grade, TabelaMemoria& linhas);

private:
    QString Coluna(int secao) const;
};
