/*
 * Runs the table operations on the order lines in TBCOMANDA_DETALHE: listing open tables and their
 * consumption, blocking, closing a table into a pre-sale, cancelling, transferring, joining,
 * deleting one line, plus price and code lookups and parsing a table number. Each write runs
 * inside a Transacao and is confirmed only after its last step. Lines are claimed one by one with
 * updates conditioned on STATUS 'A', so a line already changed by another station raises ErroMesa
 * before Confirma is reached. An empty set of open lines is reported with the same OutraEstacao
 * message.
 */
#include "tables/OperacoesMesa.h"

#include "Util/Biblioteca.h"
#include "config/BancoFirebird.h"
#include "config/ConsultaSql.h"
#include "persistence/Transacao.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <cmath>

namespace OperacoesMesa {

namespace {

// Shared by every operation that finds no open line left for the table; %1 takes the table number.
const QString OutraEstacao = "A Mesa %1 não tem mais itens em aberto: ela foi fechada, cancelada ou "
                             "transferida em outra estação.\r\nNada foi gravado.";

// Rounds to cents, half away from zero: 12.3456 becomes 1234.56, rounds to 1235, giving 12.35.
double Centavos(double valor) {
    return std::round(valor * 100.0) / 100.0;
}

// Claims one open line inside the running transaction: it must still be "A" and
// belong to `mesa`. A line another station is changing at this moment makes the
// driver report a conflict, which counts as taken too.
void ReivindicaLinha(const QSqlDatabase& banco, const QString& sql, const QVariantList& valores, int mesa) {
    // Zero affected rows means the line already left 'A' or the table. A driver conflict on a line
    // locked by another transaction ends up as the same ErroMesa.
    try {
        QSqlQuery q = ExecutaSql(banco, sql, valores);
        if (q.numRowsAffected() != 1)
            throw ErroMesa(OutraEstacao.arg(mesa).toStdString());
    } catch (const ErroBanco&) {
        throw ErroMesa(OutraEstacao.arg(mesa).toStdString());
    }
}

// Ids of the table's open lines in ascending ID order; empty when the table has none.
QList<int> LinhasAbertas(const QSqlDatabase& banco, int mesa) {
    QList<int> ids;
    QSqlQuery q =
        ExecutaSql(banco, "SELECT ID FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS='A' ORDER BY ID", {mesa});
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Moves the listed lines of `origem` to `destino` inside the running transaction.
int MoveLinhas(const QSqlDatabase& banco, int origem, int destino, const QList<int>& ids) {
    // Every id must still be open on `origem`; the first one that is not aborts the whole move.
    // The origin table is kept in COMANDA_ANTERIOR. The count returned is the size of the list.
    for (int id : ids)
        ReivindicaLinha(banco,
                        "UPDATE TBCOMANDA_DETALHE SET MESA=?, COMANDA_ANTERIOR=?, ORIGEM_LANCAMENTO=? "
                        "WHERE ID=? AND MESA=? AND STATUS='A'",
                        {destino, origem, QStringLiteral("TRANSFERENCIA"), id, origem}, origem);
    return int(ids.size());
}

// Codes up to 13 characters may match CODIGO or CODLOJA; longer ones match only CODIGO. The lowest
// ID wins, and 0 means no product.
int IdProduto(const QSqlDatabase& banco, const QString& gtin) {
    QSqlQuery q =
        gtin.size() <= 13
            ? ExecutaSql(banco, "SELECT FIRST 1 ID FROM TBPRODUTO WHERE CODIGO=? OR CODLOJA=? ORDER BY ID",
                         {gtin, gtin})
            : ExecutaSql(banco, "SELECT FIRST 1 ID FROM TBPRODUTO WHERE CODIGO=? ORDER BY ID", {gtin});
    return q.next() ? q.value(0).toInt() : 0;
}

// CNPJ of the company with the lowest ID, trimmed; empty when TBEMPRESA has no row.
QString CnpjEmpresa(const QSqlDatabase& banco) {
    QSqlQuery q = ExecutaSql(banco, "SELECT FIRST 1 CNPJ FROM TBEMPRESA ORDER BY ID");
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

// Only tables with open lines appear. The value sums TOTAL+ACRESCIMO of non-cancelled lines, and
// the flag is set when any open line has BLOQUEADO 'SIM'.
QMap<int, SituacaoMesa> LeMesasAbertas(const QSqlDatabase& banco) {
    QMap<int, SituacaoMesa> mesas;
    QSqlQuery q =
        ExecutaSql(banco, "SELECT MESA, SUM(CASE WHEN CANCELADO='N' THEN TOTAL+ACRESCIMO ELSE 0 END), "
                          "MAX(CASE WHEN BLOQUEADO='SIM' THEN 1 ELSE 0 END) "
                          "FROM TBCOMANDA_DETALHE WHERE STATUS='A' GROUP BY MESA");
    while (q.next())
        mesas.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toInt() == 1});
    return mesas;
}

// SUM yields NULL when nothing matches, which converts to 0.
double ConsumoMesa(const QSqlDatabase& banco, int mesa) {
    QSqlQuery q = ExecutaSql(banco,
                             "SELECT SUM(TOTAL+ACRESCIMO) AS TOTAL FROM TBCOMANDA_DETALHE "
                             "WHERE MESA=? AND STATUS=? AND CANCELADO=?",
                             {mesa, QStringLiteral("A"), QStringLiteral("N")});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// Returns the number of open lines changed; 0 means the table has no open line.
int Bloqueia(const QSqlDatabase& banco, int mesa, bool bloqueia) {
    QSqlQuery q =
        ExecutaSql(banco, "UPDATE TBCOMANDA_DETALHE SET BLOQUEADO=? WHERE MESA=? AND STATUS=?",
                   {bloqueia ? QStringLiteral("SIM") : QStringLiteral("NAO"), mesa, QStringLiteral("A")});
    return q.numRowsAffected();
}

// Raises the counter in the lowest-ID row and returns the new value. When there is no row, it
// creates row 1 and returns 1. Database errors are retried up to 50 times, and after that the last
// error is rethrown with context.
int ProximoNumeroPreVenda(const QSqlDatabase& banco) {
    QString ultimoErro;
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        try {
            QSqlQuery q = ExecutaSql(banco, "UPDATE TBNUMVENDA SET NUMERO=NUMERO+1 "
                                            "WHERE ID=(SELECT MIN(ID) FROM TBNUMVENDA) RETURNING NUMERO");
            if (q.next() && !q.value(0).isNull())
                return q.value(0).toInt();
            // The first pre-sale: row 1 is created once; a station that loses the
            // race meets the key and raises the row the other one created.
            ExecutaSql(banco, "INSERT INTO TBNUMVENDA (ID, NUMERO) VALUES (1, 1)");
            return 1;
        } catch (const ErroBanco& erro) {
            ultimoErro = QString::fromStdString(erro.what());
            // Back-off cycles through 10, 20, 30, 40, 50 ms: attempt 0 waits 10 ms, attempt 4
            // waits 50 ms, attempt 5 waits 10 ms again.
            QThread::msleep(10 + 10 * (tentativa % 5));
        }
    }
    throw ErroBanco(("Não foi possível obter o número da pré-venda: " + ultimoErro).toStdString());
}

// The closing parameters come from the table's first open line by ID. With no open line the
// defaults of ParametrosFechamento are returned unchanged.
ParametrosFechamento ParametrosDasLinhas(const QSqlDatabase& banco, int mesa, double couverArt) {
    ParametrosFechamento p;
    QSqlQuery q =
        ExecutaSql(banco,
                   "Select COALESCE(DIVIDIR,0) AS DIVIDIR,TAXA,COALESCE(NUMCOUVERT,0) AS NUMCOUVERT,"
                   "COALESCE(DESC1,0) AS DESC1,TAXACOUVERT From TBCOMANDA_DETALHE "
                   "Where status='A' and MESA=? ORDER BY ID",
                   {mesa});
    if (!q.next())
        return p;
    p.desconto = q.value("DESC1").toDouble();
    const QString taxa = q.value("TAXA").toString().trimmed();
    // A blank TAXA counts as charging the service fee.
    p.cobraTaxa = taxa == "SIM" || taxa.isEmpty();
    // For example, NUMCOUVERT 3 with couverArt 15.0 gives a couvert of 45.0. It is 0 unless
    // TAXACOUVERT is 'SIM'.
    p.couvert = q.value("TAXACOUVERT").toString().trimmed() == "SIM"
                    ? q.value("NUMCOUVERT").toDouble() * couverArt
                    : 0.0;
    return p;
}

ResultadoFechamento FechaMesa(const QSqlDatabase& banco, int mesa, const ParametrosFechamento& parametros,
                              Currency consumacao, const QDate& hoje, const QString& hora) {
    if (LinhasAbertas(banco, mesa).isEmpty())
        throw ErroMesa(OutraEstacao.arg(mesa).toStdString());
    ResultadoFechamento r;
    // The number is drawn before the Transacao below is opened.
    r.numero = ProximoNumeroPreVenda(banco);

    struct Linha {
        int id;
        QString gtin, produto, unidade, icms;
        double qtde, valor, total, acrescimo;
    };
    QList<Linha> linhas;
    Transacao transacao(banco);
    {
        QSqlQuery q =
            ExecutaSql(banco, "SELECT * FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS=? ORDER BY ID",
                       {mesa, QStringLiteral("A")});
        while (q.next())
            linhas.append({q.value("ID").toInt(), q.value("GTIN").toString().trimmed(),
                           q.value("PRODUTO").toString(), q.value("UNIDADE").toString().trimmed(),
                           q.value("ECF_ICMS_ST").toString().trimmed(), q.value("QTDE").toDouble(),
                           q.value("VALOR").toDouble(), q.value("TOTAL").toDouble(),
                           q.value("ACRESCIMO").toDouble()});
    }
    // The lines are reread inside the transaction; an empty result means another station closed
    // the table after the first check.
    if (linhas.isEmpty())
        throw ErroMesa(OutraEstacao.arg(mesa).toStdString());
    // Each line is moved to 'F'; one already taken aborts the close.
    for (const Linha& l : linhas)
        ReivindicaLinha(banco, "UPDATE TBCOMANDA_DETALHE SET STATUS='F' WHERE ID=? AND STATUS='A'", {l.id},
                        mesa);

    // Consumption includes the additions, which are also summed apart for the header's ACRESCIMO.
    double acrescimos = 0;
    for (const Linha& l : linhas) {
        r.consumo += l.total + l.acrescimo;
        acrescimos += l.acrescimo;
    }
    const double d = parametros.desconto;
    // The fee is charged on consumption minus discount. With consumo 100, d 10 and consumacao 10,
    // the fee is 90*10/100 = 9.00. With a couvert of 45, the total is 100+9+45-10 = 144.
    r.taxa = parametros.cobraTaxa ? Centavos((r.consumo - d) * consumacao.ToDouble() / 100.0) : 0.0;
    r.total = r.consumo + r.taxa + parametros.couvert - d;

    // VALOR takes the consumption and SUBTOTAL the final total. ACRESCIMO gathers fee, couvert and
    // line additions. The table number is stored as text in MESA.
    ExecutaSql(
        banco,
        "INSERT INTO PRE_VENDA_CABECALHO (ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, VALOR, "
        "NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ACRESCIMO, "
        "TAXA_DESCONTO, FPGTO, MESA) VALUES (?, 1, 1, ?, ?, 'P', ?, 'CONSUMIDOR FINAL', ?, ?, ?, ?, 0, 0, 1, "
        "?)",
        {r.numero, hoje, hora, r.consumo, CnpjEmpresa(banco), r.total, Centavos(d),
         r.taxa + parametros.couvert + acrescimos, QString::number(mesa)});
    // Items are numbered from 1 in line-ID order. Names are cut to 34 characters, and unit and tax
    // codes are mapped to their codes.
    int item = 0;
    for (const Linha& l : linhas)
        ExecutaSql(banco,
                   "INSERT INTO PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, "
                   "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                   "ECF_ICMS_ST) "
                   "VALUES (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)",
                   {r.numero, IdProduto(banco, l.gtin), ++item, l.qtde, l.valor, l.total, l.gtin,
                    l.produto.left(34).trimmed(), CodigoUnidade(l.unidade), CodigoTributacao(l.icms)});
    // Removes the TBCOMANDA rows whose NPREVENDA holds this table number.
    ExecutaSql(banco, "DELETE FROM TBCOMANDA WHERE NPREVENDA=?", {mesa});
    transacao.Confirma();
    return r;
}

// Closes every open line as cancelled, with the user, time and uppercased motive. It returns how
// many lines were cancelled.
int CancelaMesa(const QSqlDatabase& banco, int mesa, const QString& usuario, const QString& hora,
                const QString& motivo) {
    Transacao transacao(banco);
    const QList<int> ids = LinhasAbertas(banco, mesa);
    if (ids.isEmpty())
        throw ErroMesa(OutraEstacao.arg(mesa).toStdString());
    ExecutaSql(banco, "DELETE FROM TBCOMANDA WHERE NPREVENDA=?", {mesa});
    for (int id : ids)
        ReivindicaLinha(banco,
                        "UPDATE TBCOMANDA_DETALHE SET STATUS=?, CANCELADO='S', CANCUSUARIO=?, CANCHORARIO=?, "
                        "CANCMOTIVO=? WHERE ID=? AND STATUS='A'",
                        {QStringLiteral("F"), usuario, hora, motivo.toUpper(), id}, mesa);
    transacao.Confirma();
    return int(ids.size());
}

// The destination must be 1 or more and differ from the origin.
void ConfereDestino(int origem, int destino) {
    if (destino < 1)
        throw ErroMesa("Informe a mesa de destino: um número a partir de 1.");
    if (destino == origem)
        throw ErroMesa(
            QString("A mesa de destino é a própria Mesa %1: informe outra mesa.").arg(origem).toStdString());
}

// An empty `ids` moves all open lines of the origin. Otherwise only the listed ones move, and each
// must still be open there.
int Transfere(const QSqlDatabase& banco, int origem, int destino, const QList<int>& ids) {
    ConfereDestino(origem, destino);
    Transacao transacao(banco);
    const QList<int> linhas = ids.isEmpty() ? LinhasAbertas(banco, origem) : ids;
    if (linhas.isEmpty())
        throw ErroMesa(OutraEstacao.arg(origem).toStdString());
    const int movidas = MoveLinhas(banco, origem, destino, linhas);
    transacao.Confirma();
    return movidas;
}

// Duplicates and the destination itself are dropped from the sources: {3, 3, 5} with destination 5
// leaves only 3. A source without open lines moves nothing and raises no error.
int JuntaMesas(const QSqlDatabase& banco, const QList<int>& mesas, int destino) {
    if (destino < 1)
        throw ErroMesa("Informe a mesa de destino: um número a partir de 1.");
    QList<int> origens;
    for (int mesa : mesas) {
        if (mesa < 1)
            throw ErroMesa(QString("Mesa inválida na lista: %1.").arg(mesa).toStdString());
        if (mesa != destino && !origens.contains(mesa))
            origens << mesa;
    }
    if (origens.isEmpty())
        throw ErroMesa("Favor Informar mais que 1 (Uma) Mesa separado por \"/\" para efetuar a Junção");
    Transacao transacao(banco);
    int movidas = 0;
    for (int origem : origens)
        movidas += MoveLinhas(banco, origem, destino, LinhasAbertas(banco, origem));
    transacao.Confirma();
    return movidas;
}

// Returns true when the line was the table's last open one. In that case the TBCOMANDA row is
// deleted and the line is closed as 'F' rather than deleted. Otherwise its TBADICIONAIS rows and
// the line itself are deleted.
bool ExcluiLinha(const QSqlDatabase& banco, int id, int mesa) {
    Transacao transacao(banco);
    const QList<int> ids = LinhasAbertas(banco, mesa);
    if (!ids.contains(id))
        throw ErroMesa(
            QString("Este item não está mais em aberto na Mesa %1: ele foi alterado em outra estação.")
                .arg(mesa)
                .toStdString());
    const bool unica = ids.size() == 1;
    if (unica) {
        ExecutaSql(banco, "DELETE FROM TBCOMANDA WHERE NPREVENDA=?", {mesa});
        ReivindicaLinha(banco, "UPDATE TBCOMANDA_DETALHE SET STATUS='F' WHERE ID=? AND STATUS='A'", {id},
                        mesa);
    } else {
        ExecutaSql(banco, "DELETE FROM TBADICIONAIS WHERE IDITEM=?", {id});
        ReivindicaLinha(banco, "DELETE FROM TBCOMANDA_DETALHE WHERE ID=? AND STATUS='A'", {id}, mesa);
    }
    transacao.Confirma();
    return unica;
}

// Returns 0 for an unknown code. The base price is ATACADO for list 2, VAREJO for list 3, and
// VENDA otherwise.
double PrecoPromocional(const QSqlDatabase& banco, const QString& codigo, double quantidade,
                        const QDate& hoje, int listaPreco) {
    QSqlQuery q = ExecutaSql(
        banco, "SELECT PROMOCAO,VENDA,ATACADO,VAREJO,ACIMA,APARTIR,ATE,PRAZO FROM TBPRODUTO WHERE CODIGO=?",
        {codigo});
    if (!q.next())
        return 0;
    const double base = q.value(listaPreco == 2   ? "ATACADO"
                                : listaPreco == 3 ? "VAREJO"
                                                  : "VENDA")
                            .toDouble();
    const QDate inicio = q.value("APARTIR").toDate();
    const QDate fim = q.value("ATE").toDate();
    bool valida = true;
    // The date window applies only when APARTIR is a valid date and PRAZO is 'S'. Then ATE must
    // also be valid and today must fall within the window.
    if (inicio.isValid() && q.value("PRAZO").toString().trimmed() == "S")
        valida = hoje >= inicio && fim.isValid() && hoje <= fim;
    // ACIMA is read as text, so a blank value gives 0 and any quantity qualifies. For example,
    // with ACIMA "6" a quantity of 5 keeps the base price.
    const double minimo = q.value("ACIMA").toString().trimmed().toDouble();
    return valida && quantidade >= minimo ? q.value("PROMOCAO").toDouble() : base;
}

QString CodigoUnidade(const QString& unidade) {
    static const QMap<QString, QString> codigos{{"UN", "2"}, {"PC", "6"}, {"MT", "3"}, {"M2", "4"},
                                                {"M3", "5"}, {"KG", "1"}, {"CX", "7"}, {"LT", "8"}};
    // Matching trims and uppercases the unit; an unknown unit yields "1", the same code as KG.
    return codigos.value(unidade.trimmed().toUpper(), "1");
}

QString CodigoTributacao(const QString& ecfIcmsSt) {
    static const QMap<QString, QString> codigos{{"01", "07"}, {"02", "12"}, {"03", "18"}, {"04", "25"},
                                                {"05", "30"}, {"II", "I"},  {"FF", "F"},  {"NN", "N"}};
    // Codes missing from the table pass through trimmed.
    return codigos.value(ecfIcmsSt.trimmed(), ecfIcmsSt.trimmed());
}

// Dots are stripped first, so "1.234" reads as 1234. Nine digits at most keep the value within
// int. 0 is rejected, and a `maximo` of 0 or less means no upper limit.
int LeNumeroMesa(const QString& texto, int maximo) {
    QString limpo = texto.trimmed();
    limpo.remove('.');
    static const QRegularExpression digitos("^[0-9]{1,9}$");
    if (!digitos.match(limpo).hasMatch())
        throw ErroMesa(QString("'%1' não é um número de mesa válido.").arg(texto.trimmed()).toStdString());
    const int mesa = limpo.toInt();
    if (mesa < 1)
        throw ErroMesa("O número da mesa deve ser a partir de 1.");
    if (maximo > 0 && mesa > maximo)
        throw ErroMesa(QString("O mapa tem as mesas de 1 a %1.").arg(maximo).toStdString());
    return mesa;
}

} // namespace OperacoesMesa
