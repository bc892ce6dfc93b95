/*
 * Serves a bound GradeDados to the report engine: the rows are the model's rows, and a field is
 * found through BuscaColuna and read from that column's model index.
 */
#include "reports/FonteDadosGrade.h"

#include "reports/GradeDados.h"

#include <QAbstractItemModel>

void FonteDadosGrade::Liga(GradeDados* grade) {
    m_grade = grade;
    if (!grade || !grade->modelo)
        return;
    while (grade->modelo->canFetchMore({}))
        grade->modelo->fetchMore({});
}

int FonteDadosGrade::Quantidade() const {
    return m_grade && m_grade->modelo ? m_grade->modelo->rowCount() : 0;
}

bool FonteDadosGrade::TemCampo(const QString& campo) const {
    return m_grade && m_grade->BuscaColuna(campo);
}

QVariant FonteDadosGrade::Valor(int linha, const QString& campo) const {
    if (linha < 0 || linha >= Quantidade())
        return {};
    const ColunaGrade* coluna = m_grade->BuscaColuna(campo);
    if (!coluna)
        return {};
    const QAbstractItemModel& modelo = *m_grade->modelo;
    // EditRole yields the stored value rather than the display text.
    return modelo.data(modelo.index(linha, coluna->colunaModelo), Qt::EditRole);
}
