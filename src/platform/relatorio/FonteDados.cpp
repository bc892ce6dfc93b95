/*
 * Provides two data sources behind FonteDados: one over a list of maps and one over a Qt item
 * model. Both resolve field names ignoring case and return an invalid QVariant for an unknown
 * field or a row out of range.
 */
#include "FonteDados.h"

#include <QAbstractItemModel>

namespace Relatorio {

namespace {

// An exact key lookup comes first, then a linear case-insensitive scan; if keys differ only in
// case, the first in key order wins.
QVariantMap::const_iterator BuscaCampo(const QVariantMap& linha, const QString& campo) {
    auto it = linha.constFind(campo);
    if (it != linha.constEnd())
        return it;
    for (it = linha.constBegin(); it != linha.constEnd(); ++it)
        if (it.key().compare(campo, Qt::CaseInsensitive) == 0)
            return it;
    return linha.constEnd();
}

} // namespace

// Rows may carry different keys, so a field counts as present if any row has it; an empty list has
// no fields.
bool FonteDadosLista::TemCampo(const QString& campo) const {
    for (const auto& linha : m_linhas)
        if (BuscaCampo(linha, campo) != linha.constEnd())
            return true;
    return false;
}

QVariant FonteDadosLista::Valor(int linha, const QString& campo) const {
    if (linha < 0 || linha >= m_linhas.size())
        return {};
    const auto& dados = m_linhas.at(linha);
    const auto it = BuscaCampo(dados, campo);
    return it == dados.constEnd() ? QVariant() : it.value();
}

FonteDadosModelo::FonteDadosModelo(const QAbstractItemModel& modelo, int papelCabecalho, int papelValor)
    : m_modelo(modelo), m_papelCabecalho(papelCabecalho), m_papelValor(papelValor) {}

int FonteDadosModelo::Quantidade() const {
    return m_modelo.rowCount();
}

// Header data is scanned on every call, so each Valor pays a linear search over the columns.
int FonteDadosModelo::Coluna(const QString& campo) const {
    for (int c = 0; c < m_modelo.columnCount(); ++c)
        if (m_modelo.headerData(c, Qt::Horizontal, m_papelCabecalho)
                .toString()
                .compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant FonteDadosModelo::Valor(int linha, const QString& campo) const {
    const int coluna = Coluna(campo);
    // An unknown column or a row outside the model gives an invalid QVariant.
    if (coluna < 0 || linha < 0 || linha >= m_modelo.rowCount())
        return {};
    return m_modelo.data(m_modelo.index(linha, coluna), m_papelValor);
}

} // namespace Relatorio
