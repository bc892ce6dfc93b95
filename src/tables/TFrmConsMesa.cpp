/*
 * Loads three in-memory grids from TBCOMANDA_DETALHE and lets the user act on them. The tables tab
 * sums the open lines (STATUS 'A') per table, the comandas tab sums them per comanda and table,
 * and the digital menu tab sums lines with STATUS 'C' that are not cancelled. FormShow fills all
 * three and emits Alterada once. Enter on either of the first two tabs records that row's table in
 * MesaEscolhida and closes with OK. Delete on the digital menu tab removes that table's pending
 * lines and reloads only that tab.
 */
#include "tables/TFrmConsMesa.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcMesas)

namespace {

// Clears the grid first, so a failed query leaves it empty rather than stale. Each result column
// is matched by position to the grid's field list, so the SELECT column order must match the field
// order given in the constructor.
void Carrega(TabelaMemoria& tabela, const QString& sql) {
    tabela.Limpa();
    try {
        QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(), sql);
        while (q.next()) {
            QVariantMap linha;
            for (int i = 0; i < tabela.Campos().size(); ++i) {
                const auto& campo = tabela.Campos()[i];
                // Fields declared as QString hold money: the column is read as a double and
                // formatted with the "#,##0.00" pattern. Int fields keep the raw value.
                linha[campo.nome] = campo.tipo == QMetaType::QString
                                        ? QVariant(FormatFloat("#,##0.00", q.value(i).toDouble()))
                                        : q.value(i);
            }
            tabela.Adiciona(linha);
        }
    } catch (const std::exception& erro) {
        // Errors are only logged, and the grid stays empty.
        qCWarning(lcMesas) << "mapa geral:" << erro.what();
    }
}

} // namespace

// The field order of each grid must match the column order of its SELECT in CarregaMesas,
// CarregaComandas and CarregaCardapio.
TFrmConsMesa::TFrmConsMesa(QObject* pai)
    : TelaDialogo(pai), Mesa({{"MESA", QMetaType::Int}, {"TOTAL", QMetaType::QString}}),
      Comanda({{"COMANDA", QMetaType::Int}, {"MESA", QMetaType::Int}, {"VALOR", QMetaType::QString}}),
      Cardapio({{"MESA", QMetaType::Int}, {"VALOR", QMetaType::QString}}) {}

void TFrmConsMesa::FormShow() {
    CarregaMesas();
    CarregaComandas();
    CarregaCardapio();
    emit Alterada();
}

void TFrmConsMesa::CarregaMesas() {
    Carrega(Mesa, "SELECT MESA, SUM(TOTAL) AS TOTAL FROM TBCOMANDA_DETALHE WHERE STATUS='A' GROUP BY MESA "
                  "ORDER BY MESA");
}

void TFrmConsMesa::CarregaComandas() {
    Carrega(Comanda, "SELECT COMANDA,MESA,SUM(TOTAL) AS VALOR FROM TBCOMANDA_DETALHE WHERE STATUS='A' "
                     "GROUP BY COMANDA,MESA ORDER BY COMANDA,MESA");
}

void TFrmConsMesa::CarregaCardapio() {
    Carrega(Cardapio,
            "SELECT MESA,SUM(TOTAL) AS VALOR FROM TBCOMANDA_DETALHE WHERE (STATUS='C') and CANCELADO='N' "
            "GROUP BY MESA ORDER BY MESA");
}

void TFrmConsMesa::Escolhe(int aba, int linha) {
    // The digital menu tab maps to null, so Escolhe does nothing there. Both other grids have a
    // MESA field, and that is what is read.
    const TabelaMemoria* tabela = aba == AbaMesa ? &Mesa : aba == AbaComanda ? &Comanda : nullptr;
    if (!tabela || linha < 0 || linha >= tabela->rowCount())
        return;
    MesaEscolhida = tabela->Valor(linha, "MESA").toInt();
    Fecha(mrOk);
}

void TFrmConsMesa::ExcluiPendente(int linha) {
    if (linha < 0 || linha >= Cardapio.rowCount())
        return;
    // The table number is read before the question is shown, from the row as it was loaded.
    const int mesa = Cardapio.Valor(linha, "MESA").toInt();
    JanelaPergunta j;
    j.titulo = "Aviso do sistema";
    j.mensagem = "Deseja realmente Excluir esta comanda do Cardapio Digital ?";
    if (!GetInteracao().ExibePergunta(j))
        return;
    try {
        ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                   "DELETE FROM TBCOMANDA_DETALHE WHERE MESA=? AND (STATUS='C') and CANCELADO='N'", {mesa});
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    // The tab is reloaded even when the DELETE failed, so the grid shows what the database holds.
    CarregaCardapio();
    emit Alterada();
}

bool TFrmConsMesa::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    // Delete works only on the digital menu tab, and Enter only on the other two. Any other key
    // goes to the base dialog.
    if (tecla == Qt::Key_Delete && Aba == AbaCardapio) {
        ExcluiPendente(LinhaAtual);
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && Aba != AbaCardapio) {
        Escolhe(Aba, LinhaAtual);
        return true;
    }
    return TelaDialogo::TeclaPressionada(tecla, modificadores);
}
