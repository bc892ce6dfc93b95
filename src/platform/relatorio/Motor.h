#pragma once

#include "Documento.h"
#include "FonteDados.h"
#include "Layout.h"

#include <QDateTime>
#include <QMap>
#include <QVariant>
#include <functional>

namespace Relatorio {

// Fills a layout with rows and variables and lays the bands out on pages.
//
// Bands: the title opens the report; the page header and footer frame every page;
// group headers (outermost first) start a group when their condition changes, and the
// n-th group footer closes the group of the n-th header; the data band prints once per
// row; the summary closes the report. A band that no longer fits on the page goes to
// the next one, after the page header and the group headers marked for reprinting.
//
// Expressions in brackets inside element texts: a field of the current row ("[CAMPO]",
// "[<frxDBQv.\"CAMPO\">]"), a variable ("[TITULO]"), a sum of a field
// ("[SUM(<frxDBQv.\"CAMPO\">, MasterData1)]": over the group in a group footer, over the
// page in the page footer, over the whole report elsewhere), and "[Pagina#]",
// "[TotalPaginas#]", "[Linha#]" (row number), "[DataHoje]", "[HoraAgora]". A name that is
// a variable, a field or answered by the value function, in this order, prints its value;
// any other prints nothing.
class Motor {
public:
    using FuncaoValor = std::function<QVariant(const QString& nome)>;

    explicit Motor(Layout layout = {}) : m_layout(std::move(layout)) {}

    Layout& layout() { return m_layout; }
    const Layout& layout() const { return m_layout; }
    void SetLayout(Layout layout) { m_layout = std::move(layout); }

    // The rows printed by the data band; the source must outlive the preparation.
    void SetFonteDados(const FonteDados* fonte) { m_fonte = fonte; }
    const FonteDados* fonteDados() const { return m_fonte; }

    void SetVariavel(const QString& nome, const QVariant& valor);
    void LimpaVariaveis() { m_variaveis.clear(); }
    const QMap<QString, QVariant>& variaveis() const { return m_variaveis; }

    // Asked for names that are neither variables nor fields; an invalid answer prints nothing.
    void SetFuncaoValor(FuncaoValor funcao) { m_funcaoValor = std::move(funcao); }

    // Loads a picture file into the layout's picture element of that name; false when
    // there is no such element or the file cannot be read.
    bool CarregaImagem(const QString& nomeElemento, const QString& arquivo);

    // The moment printed by "[DataHoje]" and "[HoraAgora]"; the current time when not set.
    void SetDataHora(const QDateTime& momento) { m_momento = momento; }

    // Throws Erro when an expression cannot be understood.
    Documento Prepara() const;

private:
    friend class Preparacao;

    Layout m_layout;
    const FonteDados* m_fonte = nullptr;
    QMap<QString, QVariant> m_variaveis; // keys in upper case
    FuncaoValor m_funcaoValor;
    QDateTime m_momento;
};

} // namespace Relatorio
