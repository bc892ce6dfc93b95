/*
 * Builds the text of the cash slips as lists of lines: opening, closing, closing reprint,
 * conference, and withdrawal or supply. It joins shared pieces: header, detail block, payment-form
 * rows, totals and blank lines. Only Imprime touches the printer. It applies the fiscal emitter's
 * printer settings, activates the printer, sends the lines joined by newlines, cuts the paper and
 * deactivates it again. Lines starting with "</ae>" are passed through unchanged.
 */
#include "cash/ReciboCaixa.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"

namespace ReciboCaixa {

namespace {

// Rule lines of 41 and 43 "=" characters; the totals block uses the wider one.
const QString Igual41 = QString(41, '=');
const QString Igual43 = QString(43, '=');

QString Valor(double valor) {
    return FormatFloat("#,##0.00", valor);
}

QString Data(const QDateTime& data) {
    return FormatDateTime("dd/mm/yyyy", data);
}

// Padded with blanks, or cut, to exactly `largura` characters.
QString Direita(const QString& texto, int largura) {
    return texto.leftJustified(largura, ' ', true);
}
QString Esquerda(const QString& texto, int largura) {
    return texto.rightJustified(largura, ' ', true);
}

// `quantidade` empty strings, each printed as a blank line.
QStringList Vazias(int quantidade) {
    return QStringList(quantidade, QString());
}

QStringList Cabecalho(const QString& titulo, const TNfceMovimentoVO& m) {
    return {Igual41,
            titulo,
            Igual41,
            "",
            "</ae>DATA DE ABERTURA.....: " + Data(m.DataAbertura),
            "HORA DE ABERTURA.....: " + m.HoraAbertura,
            "DATA DE FECHAMENTO...: " + Data(m.DataFechamento),
            "HORA DE FECHAMENTO...: " + m.HoraFechamento};
}

QStringList Detalhamento(const ResumoMovimento& r) {
    return {"              DETALHAMENTO               ",
            Igual41,
            "SUPRIMENTO......: " + Valor(r.suprimento),
            "SANGRIA.........: " + Valor(r.sangria),
            Igual41,
            "      TOTAIS POR FORMAS DE PAGAMENTO     ",
            Igual41,
            "COD.  DESCRICAO                     VALOR"};
}

// Each row is 6 + 22 + 13 = 41 characters with the code, matching the rule lines, or 35 without
// it. The value is right-aligned in the last 13 characters.
QStringList Formas(const ResumoMovimento& r, bool comCodigo) {
    QStringList linhas;
    for (const LinhaFormaPagamento& f : r.formas)
        linhas << (comCodigo ? Direita(QString::number(f.id), 6) : QString()) + Direita(f.descricao, 22) +
                      Esquerda(Valor(f.valor), 13);
    return linhas;
}

// DIFERENCA is the counted amount minus the expected balance: informado 500 and SaldoCaixa 520
// print a difference of -20.
QStringList Totais(const ResumoMovimento& r, double informado) {
    return {Igual43,
            "TOTAL VENDA.....: " + Valor(r.totalVenda),
            Igual43,
            "TOTAL INFORMADO.: " + Valor(informado),
            "SALDO EM CAIXA..: " + Valor(r.SaldoCaixa()),
            Igual43,
            "DIFERENCA.......: " + Valor(informado - r.SaldoCaixa()),
            Igual43};
}

} // namespace

// The supply amount here uses the "##,###,##0.00" format. Signature lines for the cashier and the
// supervisor are separated by blank lines, and the slip ends with a "." line.
QStringList Abertura(const TNfceMovimentoVO& m, double fundoCaixa) {
    const QString traco = " ________________________________________ ";
    return QStringList{"</ae>" + Igual41,
                       "             ABERTURA DE CAIXA ",
                       "",
                       "</ae>DATA DE ABERTURA  : " + Data(m.DataAbertura),
                       "HORA DE ABERTURA  : " + m.HoraAbertura,
                       m.NfceCaixaVO.Nome + "  OPERADOR.....: " + m.NfceOperadorVO.Login,
                       "MOVIMENTO: " + QString::number(m.Id),
                       Igual41,
                       "",
                       "SUPRIMENTO...: " + FormatFloat("##,###,##0.00", fundoCaixa)} +
           Vazias(3) + QStringList{traco, "              VISTO DO CAIXA              "} + Vazias(4) +
           QStringList{traco, "           VISTO DO SUPERVISOR            "} + Vazias(11) + QStringList{"."};
}

// The full closing slip: operator and checkout name, the forms with their codes, the totals and
// both signature blocks.
QStringList Fechamento(const TNfceMovimentoVO& m, const ResumoMovimento& r, double informado) {
    const QString traco = "   ________________________________________   ";
    return Cabecalho("           FECHAMENTO DE CAIXA           ", m) +
           QStringList{m.NfceCaixaVO.Nome + "  OPERADOR.....: " + m.NfceOperadorVO.Login,
                       "MOVIMENTO............: " + QString::number(m.Id), Igual41} +
           Detalhamento(r) + QStringList{Igual41} + Formas(r, true) + Totais(r, informado) + Vazias(5) +
           QStringList{traco, "                VISTO DO CAIXA                "} + Vazias(3) +
           QStringList{traco, "              VISTO DO SUPERVISOR             "} + Vazias(7) +
           QStringList{"."};
}

// The reprint differs from Fechamento: "DO CAIXA" in the title, an operator-only line, forms
// without codes, and no signature blocks.
QStringList ReimpressaoFechamento(const TNfceMovimentoVO& m, const ResumoMovimento& r, double informado) {
    return Cabecalho("           FECHAMENTO DO CAIXA           ", m) +
           QStringList{"OPERADOR: " + m.NfceOperadorVO.Login,
                       "MOVIMENTO............: " + QString::number(m.Id), Igual41} +
           Detalhamento(r) + QStringList{Igual41} + Formas(r, false) + Totais(r, informado) + Vazias(11) +
           QStringList{"."};
}

// No Cabecalho here: only the opening date and time. No counted amount or difference, only sales
// and balance.
QStringList Conferencia(const TNfceMovimentoVO& m, const ResumoMovimento& r) {
    return QStringList{"          CONFERENCIA DE CAIXA           ",
                       "</ae>DATA DE ABERTURA.....: " + Data(m.DataAbertura),
                       "HORA DE ABERTURA.....: " + m.HoraAbertura,
                       m.NfceCaixaVO.Nome + "  OPERADOR.....: " + m.NfceOperadorVO.Login,
                       "MOVIMENTO............: " + QString::number(m.Id)} +
           Detalhamento(r) + Formas(r, true) +
           QStringList{Igual41, "TOTAL VENDA.....: " + Valor(r.totalVenda),
                       "SALDO EM CAIXA..: " + Valor(r.SaldoCaixa()), Igual41} +
           Vazias(11) + QStringList{"."};
}

// The two kinds use labels of different widths. `momento` is printed as the date and then the
// time.
QStringList Lancamento(TipoLancamento tipo, const TNfceMovimentoVO& m, const QDateTime& momento,
                       const QString& descricao, double valor) {
    const bool sangria = tipo == TipoLancamento::Sangria;
    return QStringList{Igual41,
                       sangria ? "          SANGRIA           " : "          SUPRIMENTO           ",
                       Igual41,
                       "",
                       (sangria ? "DATA DA SANGRIA.: " : "DATA DO SUPRIMENTO.: ") + Data(momento) + " - " +
                           FormatDateTime("hh:nn:ss", momento),
                       (sangria ? "DESCRICAO.......: " : "DESCRICAO..........: ") + descricao,
                       (sangria ? "VALOR...........: " : "VALOR..............: ") + Valor(valor),
                       m.NfceCaixaVO.Nome + "  OPERADOR: " + m.NfceOperadorVO.Login,
                       "MOVIMENTO............: " + QString::number(m.Id),
                       Igual41} +
           Vazias(8);
}

// On any exception the printer is deactivated before the exception is rethrown, so a failed print
// never leaves it active. The last line also ends with a newline.
void Imprime(const QStringList& linhas, bool cortaParcial) {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    GetEmissorFiscal().AplicaConfiguracaoImpressora();
    impressora.Ativar();
    try {
        impressora.Imprimir(linhas.join('\n') + '\n');
        impressora.CortarPapel(cortaParcial);
    } catch (...) {
        impressora.Desativar();
        throw;
    }
    impressora.Desativar();
}

} // namespace ReciboCaixa
