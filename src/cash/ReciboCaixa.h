#pragma once

#include "cash/ResumoMovimento.h"

#include <QDateTime>
#include <QStringList>

class TNfceMovimentoVO;

// The cash-session slips of the receipt printer, as tagged text lines of 41
// columns. The session must come with its checkout (NfceCaixaVO) and operator
// (NfceOperadorVO).
namespace ReciboCaixa {

// The opening slip with the opening float.
QStringList Abertura(const TNfceMovimentoVO& movimento, double fundoCaixa);

// The closing report: the session's money, the counted cash and the difference.
QStringList Fechamento(const TNfceMovimentoVO& movimento, const ResumoMovimento& resumo, double informado);
// The same report printed again from the closed-sessions list: its own title and
// operator line, no code column (resumo grouped by description), no signatures.
QStringList ReimpressaoFechamento(const TNfceMovimentoVO& movimento, const ResumoMovimento& resumo,
                                  double informado);

// The conference of the open session: what the drawer should hold now.
QStringList Conferencia(const TNfceMovimentoVO& movimento, const ResumoMovimento& resumo);

enum class TipoLancamento { Sangria, Suprimento };
// The slip of a withdrawal or a supply.
QStringList Lancamento(TipoLancamento tipo, const TNfceMovimentoVO& movimento, const QDateTime& momento,
                       const QString& descricao, double valor);

// Sends the lines to the receipt printer (the port configured in IMPRESSORA of
// NFCE_CONFIGURACAO when set) and cuts the paper. Throws the printer's error.
void Imprime(const QStringList& linhas, bool cortaParcial = true);

} // namespace ReciboCaixa
