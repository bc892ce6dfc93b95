#pragma once

#include "Util/Currency.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

// A table operation refused or undone; the text is shown to the person as it is.
class ErroMesa : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operations on the order lines of TBCOMANDA_DETALHE in the back office. Every
// station works on the same rows, so each operation that writes more than one
// statement runs in one transaction and re-checks the lines it changes.
namespace OperacoesMesa {

// An open table as the map shows it: its consumption (TOTAL+ACRESCIMO of the open,
// not cancelled lines) and whether any of its open lines is blocked.
struct SituacaoMesa {
    double valor = 0;
    bool bloqueada = false;
};

// Every table with open lines, read in one statement.
QMap<int, SituacaoMesa> LeMesasAbertas(const QSqlDatabase& banco);

// SUM(TOTAL+ACRESCIMO) of the open, not cancelled lines of the table; 0 without lines.
double ConsumoMesa(const QSqlDatabase& banco, int mesa);

// Sets BLOQUEADO ("SIM" or "NAO") on the open lines of the table; the number of lines changed.
int Bloqueia(const QSqlDatabase& banco, int mesa, bool bloqueia);

// The next pre-sale number: tbNumVenda's NUMERO raised by one in a single statement
// (the row is created with 1 when there is none). Two stations never get the same
// number; a station that meets another's uncommitted change tries again.
int ProximoNumeroPreVenda(const QSqlDatabase& banco);

// What the close charges besides the lines.
struct ParametrosFechamento {
    double desconto = 0;   // D
    bool cobraTaxa = true; // service fee
    double couvert = 0;    // K
};

// The closing parameters stored on the first open line of the table (by the table
// check): the fee is charged when TAXA is "SIM" or empty, the cover charge is
// NUMCOUVERT × `couverArt` when TAXACOUVERT is "SIM".
ParametrosFechamento ParametrosDasLinhas(const QSqlDatabase& banco, int mesa, double couverArt);

struct ResultadoFechamento {
    int numero = 0;     // pre-sale number
    double total = 0;   // T + F + K − D
    double consumo = 0; // T
    double taxa = 0;    // F
};

// Closes the table into a pre-sale: draws the number, then in one transaction
// claims the table's open lines (each must still be "A"), writes the header and one
// detail per line and deletes the table's comandas. A table whose lines another
// station took first changes nothing and throws ErroMesa.
ResultadoFechamento FechaMesa(const QSqlDatabase& banco, int mesa, const ParametrosFechamento& parametros,
                              Currency consumacao, const QDate& hoje, const QString& hora);

// Cancels the table's open lines with the user, time and reason (upper case) and
// deletes its comandas, in one transaction; the number of lines cancelled. Throws
// ErroMesa when the table has no open line left.
int CancelaMesa(const QSqlDatabase& banco, int mesa, const QString& usuario, const QString& hora,
                const QString& motivo);

// Refuses a destination below 1 or equal to the source with a clear message.
void ConfereDestino(int origem, int destino);

// Moves the table's open lines (all of them when `ids` is empty, else only those
// lines, which must still be open lines of the source) to the destination, marking
// them as transferred, in one transaction; the number of lines moved.
int Transfere(const QSqlDatabase& banco, int origem, int destino, const QList<int>& ids = {});

// Moves every open line of each listed table onto the destination, in one
// transaction (all or nothing). A listed table equal to the destination stays as
// it is; a list without another table is refused.
int JuntaMesas(const QSqlDatabase& banco, const QList<int>& mesas, int destino);

// Deletes one order line; the table's only open line is finished instead (status
// "F") and its comandas deleted, which frees the table. True when the table became free.
bool ExcluiLinha(const QSqlDatabase& banco, int id, int mesa);

// The price of a product for a quantity under a price list ("1" VENDA, "2" ATACADO,
// "3" VAREJO): PROMOCAO from ACIMA units on, while the promotion is valid (with PRAZO
// "S" only from APARTIR to ATE); 0 for a code with no product.
double PrecoPromocional(const QSqlDatabase& banco, const QString& codigo, double quantidade,
                        const QDate& hoje, int listaPreco = 1);

// The pre-sale codes of the checkout for a unit ("UN" → "2", ...) and a tax
// situation ("01" → "07", ...). A tax code outside the table keeps its own value.
QString CodigoUnidade(const QString& unidade);
QString CodigoTributacao(const QString& ecfIcmsSt);

// A table number typed by the person: digits only (thousands points allowed), from
// 1 to `maximo` (no upper bound when 0). Throws ErroMesa with a clear message.
int LeNumeroMesa(const QString& texto, int maximo = 0);

} // namespace OperacoesMesa
