#pragma once

// Common routines shared by every screen: dialogs, display formats, money in
// words, document check digits, dates, audit records and machine facts.

#include "Util/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

// ---------------------------------------------------------------- Numbers and dates

// A text that should hold a number but does not.
class ErroConversao : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Every number shown goes through its decimal text with 15 significant digits
// (the exact binary value rounded to nearest at the 15th digit); rounding for
// display is then done on that text, half away from zero. So 2.995 (stored as
// 2.99499999999999999...) reads "2.99500000000000" and shows "3,00", and
// 0.285 shows "0,29". A value that rounds to zero shows without a minus sign.

// Delphi-style FormatFloat with Brazilian separators (comma for decimals, point
// for thousands). Masks: "0" digit, "#" optional digit, "." the decimal comma,
// "," anywhere in the integer part turns on thousands points, '...' and "..."
// quote literal text, up to three sections "positive;negative;zero". A mask that
// starts with "%" is a Format specification for one number: "%18.2n" (width,
// decimals, thousands points), "%.1n", "%2.2n", "%.2f", "%.2d" (integer with at
// least that many digits), "%5d". An empty mask gives FloatToStr.
QString FormatFloat(const QString& mascara, double valor);
QString FormatFloat(const QString& mascara, Currency valor);

// The value with at most 15 significant digits, no trailing zeros, a decimal
// comma; scientific notation ("1,5E20") only for very large or tiny values.
QString FloatToStr(double valor);

// Delphi-style FormatDateTime with Portuguese names: d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (m right after an hour is minutes), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, a/p, c, t, tt, "/" and ":"; case does not matter; '...' and
// "..." are literal. Example: "dddd, dd \"de\" mmmm \"de\" yyyy" gives
// "quinta-feira, 05 de março de 2026".
QString FormatDateTime(const QString& mascara, const QDateTime& momento);
QString FormatDateTime(const QString& mascara, const QDate& data);

// Reads a number written the Brazilian way ("1.234,56", "-0,5", "12"): points
// are thousands separators, the comma is the decimal separator. Throws
// ErroConversao with a clear message for anything else.
double LeNumero(const QString& texto);

// x cut (not rounded) after n decimal places through its 15-digit decimal text:
// TruncaDecimais(2, 0.29) is 0.29, TruncaDecimais(2, -1.239) is -1.23.
double TruncaDecimais(int casas, double valor);

// The amount cut (not rounded) to 2, 3 or 4 decimals.
Currency ArredondaDecimais(int casas, Currency valor);

// x with the mask "0." followed by as many "0" as the configured quantity
// decimals (kind "Q") or value decimals (kind "V"); 3 each when not configured.
QString FormataDecimais(QChar tipo, double valor);
// Set by whoever loads the checkout configuration (DECIMAIS_QUANTIDADE and
// DECIMAIS_VALOR); a value outside 0..10 counts as not configured.
void DefineDecimaisConfiguracao(int decimaisQuantidade, int decimaisValor);
int DecimaisQuantidade();
int DecimaisValor();

// Kind "L" (to show): the text read as a number, shown with 2, 3 or 4 decimals
// (FDataModuleConexao().DecimaisQtde, 3 without a context) and no thousands
// points; an empty text counts as zero. Throws ErroConversao when the text is not
// a number. Kind "G" (to store): thousands points removed, the decimal comma made
// a point; empty gives "0.00".
QString FormataQuantidade(const QString& tipo, const QString& texto);
QString FormataQuantidade(const QString& tipo, const QString& texto, int decimais);
// The same with three decimals always.
QString FormataValor(const QString& tipo, const QString& texto);

// The amount in Brazilian Portuguese words: "um real", "mil cento e cinquenta
// reais e vinte e cinco centavos", "dois milhões de reais", "cinquenta
// centavos", "zero reais"; negative amounts start with "menos ".
QString ValorPorExtenso(Currency valor);

// ---------------------------------------------------------------- Documents

// Check digits of a CNPJ (14 digits) or a CPF (11 digits), with or without "."
// "/" "-" and blanks. Empty, short, long, non-digit and all-equal texts are false.
bool ValidaCNPJ(const QString& texto);
bool ValidaCPF(const QString& texto);

// ---------------------------------------------------------------- Calendar

// UTC offset of a Brazilian state: "-05:00", "-04:00" or "-03:00".
QString FusoHorarioUF(const QString& uf);

// The commemorative text of a day keyed by day × 100 + month (3112 is 31
// December); a day without entry gives "Hoje é o Seu Dia, Festeje, Comemore...".
QString DataComemorativa(int diaMes);

// ---------------------------------------------------------------- Dialogs

// Modal notice: OK only ("&Ok"); with emphasis the title bar is red and the
// message larger. Returns when closed.
void MensagemAviso(const QString& mensagem, const QString& titulo = "Aviso do sistema",
                   bool destaque = false);

// Question titled with the operator's name + ", Atenção !"; OK reads "&Sim" when
// the message asks (contains "?"), "&Ok" otherwise. The caption is not used.
// Focus on OK, or on Cancel when focoOk is false. True when confirmed.
bool Pergunta(const QString& mensagem, bool focoOk = true, const QString& legenda = {},
              bool centraliza = false);

// The operator name the sale screen shows; the sale screen sets it at login.
void DefineNomeOperadorTela(const QString& nome);
QString NomeOperadorTela();

// Shows (creating it once, then reusing it) or closes the status window.
void ExibeStatus(const QString& titulo, const QString& texto, bool exibe);

// ---------------------------------------------------------------- Audit

// One stock movement in TBAUDITORIA of the back office; errors are swallowed.
struct MovimentoAuditoria {
    QDate data;
    QString hora;
    QString codigo;
    QString descricao;
    double qtdeMovimentada = 0;
    QString tabelaOrigem;
    int idTabela = 0;
    double novoEstoque = 0;
    double novoMedio = 0;
    QString tipo;
};
void GravaAuditoria(const MovimentoAuditoria& movimento);

// One entry of the audit log ("LOG.FDB" beside the back-office database, created
// on first use) with a JPEG of the window in front and the computer name. Only
// written when the back-office parameter GRAVALOG is "SIM"; errors are swallowed.
struct RegistroLog {
    QString usuario;
    QString acao; // "CANCELAMENTO", ...
    QString tela;
    QString tabela;
    QString script;     // the statement or key the action touched
    QString observacao; // only its first 1000 characters are kept
    QString documento;
};
void GravaLog(const RegistroLog& registro);
// Whether the audit log is switched on (TBPARAMETROS.GRAVALOG = "SIM").
bool LogAuditoriaLigado();

// True when TBPERMISSOES holds "S" in the named column of the operator's row.
// Throws ErroBanco when the back office cannot be read.
bool PermissaoUsuario(int idUsuario, const QString& coluna);

// ---------------------------------------------------------------- System

// Desktop shortcut (an XDG ".desktop" file in the desktop folder). CriaAtalho
// answers "OK" or the reason it failed.
QString CriaAtalho(const QString& alvo, const QString& argumentos, const QString& pastaTrabalho,
                   const QString& nome);
void RemoveAtalho(const QString& nome);
// The user's desktop folder (xdg-user-dirs, then $HOME/Desktop).
QString PastaDesktop();

// "major.minor.release.build" of this program.
QString VersaoPrograma();

// Extracts every entry of the zip into the folder (created when missing).
// Throws std::runtime_error: "Não encontrei: " + path for a missing zip, and a
// clear message for an unreadable zip or an entry that would land outside the
// folder (absolute names, "..").
void DescompactaZip(const QString& arquivoZip, const QString& pasta);

// The host name, at most 128 characters.
QString NomeComputador();
