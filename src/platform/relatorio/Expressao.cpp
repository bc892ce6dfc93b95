/*
 * Splits a report element's text into literal pieces and bracketed expressions, and sorts each
 * expression into a quoted field, a plain name, a sum over a field, or a built-in page, row, date
 * or time value. AnalisaTexto finds each balanced bracket and passes its contents to Analisa.
 * Analisa tries the SUM form first, then the built-in names, then a field reference through
 * NomeCampo. Argumentos splits SUM's argument list so that only the first argument is read, and
 * any form none of these accept throws Erro through Invalida.
 */
#include "Expressao.h"

#include "Layout.h"

#include <QRegularExpression>

namespace Relatorio {

namespace {

// "<ds.\"CAMPO\">", "ds.\"CAMPO\"", "\"CAMPO\"", "[CAMPO]" or "CAMPO": the field name,
// or an empty text when it is none of these.
QString NomeCampo(QString referencia, bool& explicito) {
    // The optional word-and-dot prefix is skipped and only the quoted text is captured, so
    // "ds.\"Valor Total\"" yields "Valor Total", spaces included.
    static const QRegularExpression qualificado(R"re(^(?:[\w]+\.)?"([^"]+)"$)re",
                                                QRegularExpression::UseUnicodePropertiesOption);
    // An unquoted name must be word characters only, Unicode letters included, so "TOTAL GERAL" is
    // rejected.
    static const QRegularExpression simples(R"(^[\w]+$)", QRegularExpression::UseUnicodePropertiesOption);
    referencia = referencia.trimmed();
    // Only one outer pair is removed, so "<ds.\"X\">" reaches the quoted test as "ds.\"X\"".
    if ((referencia.startsWith('<') && referencia.endsWith('>')) ||
        (referencia.startsWith('[') && referencia.endsWith(']')))
        referencia = referencia.mid(1, referencia.size() - 2).trimmed();
    if (const auto m = qualificado.match(referencia); m.hasMatch()) {
        // Tells the caller the reference was quoted, which Analisa turns into Tipo::Campo rather
        // than Tipo::Nome.
        explicito = true;
        return m.captured(1);
    }
    explicito = false;
    // An empty result is how every caller detects failure.
    return simples.match(referencia).hasMatch() ? referencia : QString();
}

// Splits the arguments of a function call at the commas outside quotes and brackets.
QStringList Argumentos(const QString& lista) {
    QStringList argumentos;
    QString atual;
    // Nesting is counted over (, [ and < outside quotes, so a comma inside a nested call or a
    // quoted name does not split.
    int profundidade = 0;
    bool aspas = false;
    for (const QChar c : lista) {
        if (c == '"')
            aspas = !aspas;
        else if (!aspas && (c == '(' || c == '[' || c == '<'))
            ++profundidade;
        else if (!aspas && (c == ')' || c == ']' || c == '>'))
            --profundidade;
        // For example, "<ds.\"A\">, MasterData1" gives "<ds.\"A\">" and "MasterData1"; the quote
        // and bracket characters are kept in the pieces.
        if (c == ',' && !aspas && profundidade == 0) {
            argumentos << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // The last piece is always appended, so an empty list yields one empty argument, which
    // NomeCampo then rejects.
    argumentos << atual.trimmed();
    return argumentos;
}

Erro Invalida(const QString& expressao) {
    return Erro(QString("Expressão inválida no relatório: [%1]").arg(expressao));
}

} // namespace

Expressao Expressao::Analisa(const QString& expressao) {
    // The greedy capture runs to the last ")", and DotMatchesEverything lets the arguments span
    // lines.
    static const QRegularExpression soma(R"(^SUM\s*\((.*)\)$)",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    QString conteudo = expressao.trimmed();
    // One bracket pair is stripped, so both "[TITULO]" and "TITULO" are accepted.
    if (conteudo.startsWith('[') && conteudo.endsWith(']'))
        conteudo = conteudo.mid(1, conteudo.size() - 2).trimmed();

    if (const auto m = soma.match(conteudo); m.hasMatch()) {
        bool explicito = false;
        // Only the first argument names the summed field; any further argument such as a band name
        // is ignored.
        const QString campo = NomeCampo(Argumentos(m.captured(1)).value(0), explicito);
        if (campo.isEmpty())
            throw Invalida(conteudo);
        return {Tipo::Soma, campo};
    }
    static const QList<std::pair<QString, Tipo>> internas{{"Pagina#", Tipo::Pagina},
                                                          {"TotalPaginas#", Tipo::TotalPaginas},
                                                          {"Linha#", Tipo::Linha},
                                                          {"DataHoje", Tipo::DataHoje},
                                                          {"HoraAgora", Tipo::HoraAgora}};
    // The match ignores case, but the returned valor is the table's spelling, not the input's.
    for (const auto& [nome, tipo] : internas)
        if (conteudo.compare(nome, Qt::CaseInsensitive) == 0)
            return {tipo, nome};
    bool explicito = false;
    const QString nome = NomeCampo(conteudo, explicito);
    if (nome.isEmpty())
        throw Invalida(conteudo);
    // A quoted reference is read straight from the data source; a bare one is resolved later as a
    // variable, a field or a callback value.
    return {explicito ? Tipo::Campo : Tipo::Nome, nome};
}

QList<Expressao> Expressao::AnalisaTexto(const QString& texto) {
    QList<Expressao> partes;
    QString literal;
    int i = 0;
    while (i < texto.size()) {
        if (texto.at(i) != '[') {
            literal += texto.at(i++);
            continue;
        }
        // The scan counts nested brackets outside quotes and stops at the "]" that brings the
        // depth back to zero, so "Total: [SUM([X])] un" gives "Total: ", SUM of X, " un".
        int profundidade = 0, fim = i;
        bool aspas = false;
        for (; fim < texto.size(); ++fim) {
            const QChar c = texto.at(fim);
            if (c == '"')
                aspas = !aspas;
            else if (!aspas && c == '[')
                ++profundidade;
            else if (!aspas && c == ']' && --profundidade == 0)
                break;
        }
        // With no matching "]", everything from the "[" onward stays literal text.
        if (fim >= texto.size()) {
            literal += texto.mid(i);
            break;
        }
        // The pending literal is stored before the expression to keep the order, and adjacent
        // expressions add no empty literals.
        if (!literal.isEmpty())
            partes.append({Tipo::Literal, literal});
        literal.clear();
        // An Erro thrown by Analisa propagates, so one bad expression fails the whole text.
        partes.append(Analisa(texto.mid(i + 1, fim - i - 1)));
        i = fim + 1;
    }
    if (!literal.isEmpty())
        partes.append({Tipo::Literal, literal});
    return partes;
}

} // namespace Relatorio
