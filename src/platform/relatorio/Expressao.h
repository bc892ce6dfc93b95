#pragma once

#include <QList>
#include <QString>

// The pieces of an element's text: literal text and the expressions in brackets.
namespace Relatorio {

struct Expressao {
    enum class Tipo { Literal, Campo, Nome, Soma, Pagina, TotalPaginas, Linha, DataHoje, HoraAgora };
    Tipo tipo = Tipo::Literal;
    QString valor; // the literal text, the field or the name

    // Splits a text into literals and bracketed expressions; a "[" without its "]" is
    // kept as text. Throws Erro for an expression it cannot understand.
    static QList<Expressao> AnalisaTexto(const QString& texto);
    // One expression, with or without its brackets ("frxQv.\"CAMPO\"", "[TITULO]").
    static Expressao Analisa(const QString& expressao);
};

} // namespace Relatorio
