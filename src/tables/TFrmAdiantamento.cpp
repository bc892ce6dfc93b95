/*
 * A dialog that lists, adds and deletes the advance payments of one table in TBANTECIPADO, always
 * on the back office connection. FormShow loads the payment forms and then calls Carrega, which
 * fills the grid, the total and the labels and emits Alterada. Adiciona checks the input and
 * refuses an amount above what the table still owes, worked out as its consumption minus its
 * advances. Adiciona and Exclui both reload through Carrega. Database errors are shown to the
 * person and never thrown out of the dialog.
 */
#include "tables/TFrmAdiantamento.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "tables/ImpressaoMesa.h"
#include "tables/OperacoesMesa.h"

#include <QSqlQuery>
#include <cmath>

namespace {
// A new handle on each call, taken from the back office connection.
QSqlDatabase Balcao() {
    return FDataModuleConexao().ConexaoBalcao();
}
} // namespace

TFrmAdiantamento::TFrmAdiantamento(int mesa, QObject* pai)
    : TelaDialogo(pai), Mesa(mesa), Lancamentos({{"ID", QMetaType::Int},
                                                 {"NOME", QMetaType::QString},
                                                 {"VALOR", QMetaType::Double},
                                                 {"DESCRICAO", QMetaType::QString}}) {}

// A failure reading the payment forms is shown but does not stop the load of the advances, so the
// grid can still appear with no form to choose.
void TFrmAdiantamento::FormShow() {
    Formas.clear();
    try {
        QSqlQuery q = ExecutaSql(Balcao(), "SELECT ID,DESCRICAO FROM TBFORMAPGTO ORDER BY DESCRICAO");
        while (q.next())
            Formas.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    Carrega();
    PedeFoco("EditNome");
}

// If the query fails, the rows read before the failure stay in the grid and Total keeps its last
// value, so the label shows the previous total.
void TFrmAdiantamento::Carrega() {
    Lancamentos.Limpa();
    try {
        QSqlQuery q = ExecutaSql(Balcao(),
                                 "SELECT A.*,P.DESCRICAO FROM TBANTECIPADO A INNER JOIN TBFORMAPGTO P ON "
                                 "P.ID=A.IDFORMA WHERE A.MESA=? AND A.STATUS=? ORDER BY A.NOME",
                                 {Mesa, QStringLiteral("A")});
        while (q.next())
            Lancamentos.Adiciona({{"ID", q.value("ID")},
                                  {"NOME", q.value("NOME").toString().trimmed()},
                                  {"VALOR", q.value("VALOR").toDouble()},
                                  {"DESCRICAO", q.value("DESCRICAO").toString().trimmed()}});
        // The total comes from the same function that the check and the limit in Adiciona use, not
        // from the rows just listed.
        Total = ImpressaoMesa::TotalAntecipado(Balcao(), Mesa);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    labelTotal = "Adiantamento R$ " + FormatFloat("#,##0.00", Total);
    Rodape = QString::number(Lancamentos.rowCount()) + " - Registros Encontrados...";
    emit Alterada();
}

// The checks run in order: name, number format, amount above 0, a payment form chosen, then the
// debt limit. The first check that fails moves focus to its field, and nothing is written.
bool TFrmAdiantamento::Adiciona() {
    if (EditNome.trimmed().isEmpty()) {
        PedeFoco("EditNome");
        return false;
    }
    double valor = 0;
    try {
        // Thousand separators are dropped before parsing, so "1.250,00" is read from "1250,00".
        valor = LeNumero(QString(EditValor).remove('.'));
    } catch (const ErroConversao&) {
        MensagemAviso("Informe o valor com números, por exemplo 20,00.", "Aviso do sistema", true);
        PedeFoco("EditValor");
        return false;
    }
    if (valor <= 0) {
        PedeFoco("EditValor");
        return false;
    }
    // FormaEscolhida indexes Formas; -1 means no form has been chosen yet.
    if (FormaEscolhida < 0 || FormaEscolhida >= Formas.size()) {
        MensagemAviso("Escolha a Forma de Pagamento do adiantamento.", "Aviso do sistema", true);
        PedeFoco("FormaPagamento");
        return false;
    }
    try {
        // Consumption and advances are read fresh from the database, so advances stored by other
        // stations count too.
        const double restante =
            OperacoesMesa::ConsumoMesa(Balcao(), Mesa) - ImpressaoMesa::TotalAntecipado(Balcao(), Mesa);
        // The comparison is done in whole cents so that float noise does not refuse an exact
        // amount. Example: consumption 100.00 with 80.00 already advanced leaves 20.00, so 20.00
        // is accepted (2000 is not above 2000) and 20.01 is refused (2001 is above 2000).
        if (std::round(valor * 100) > std::round(restante * 100)) {
            // When the table already owes nothing, or less than nothing, the message shows 0,00
            // instead of a negative amount.
            MensagemAviso("O adiantamento de R$ " + FormatFloat("#,##0.00", valor) +
                              " passa do que a mesa ainda deve (R$ " +
                              FormatFloat("#,##0.00", std::max(restante, 0.0)) + "): nada foi gravado.",
                          "Aviso do sistema", true);
            PedeFoco("EditValor");
            return false;
        }
        // The name is trimmed and cut to 100 characters; the form is stored by its ID, and the new
        // advance gets status "A".
        ExecutaSql(
            Balcao(), "INSERT INTO TBANTECIPADO (NOME,VALOR,IDFORMA,MESA,STATUS) VALUES (?,?,?,?,?)",
            {EditNome.trimmed().left(100), valor, Formas[FormaEscolhida].first, Mesa, QStringLiteral("A")});
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
        return false;
    }
    // Fields are reset only after a successful insert; on a failure the input stays for another
    // try.
    EditNome.clear();
    EditValor = "0,00";
    Carrega();
    PedeFoco("EditNome");
    return true;
}

// An out-of-range row is ignored; a refused confirmation deletes nothing.
void TFrmAdiantamento::Exclui(int linha) {
    if (linha < 0 || linha >= Lancamentos.rowCount())
        return;
    JanelaPergunta j;
    j.titulo = "Aviso do Sistema...";
    j.mensagem = "Deseja Realmente Excluir este Lançamento ?";
    if (!GetInteracao().ExibePergunta(j))
        return;
    try {
        // Deletes by the row's ID alone, whatever the row's status has become in the meantime.
        ExecutaSql(Balcao(), "DELETE FROM TBANTECIPADO WHERE ID=?", {Lancamentos.Valor(linha, "ID").toInt()});
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    // Reloads even after a failed delete, so the grid shows what is really stored.
    Carrega();
}
