/*
 * Lists the closed cash sessions. The constructor registers twelve columns in a grid over
 * Movimentos. FormShow sets both dates to today and calls Atualiza, which runs SqlMovimentos and
 * appends one row per session in the Campos order. Campo reads a cell back by field name through
 * the grid. Imprimir renders the grid through TQvFast after PreparaRelatorio has configured it.
 * ReimprimirFechamento takes the selected row's ID and informed value, recalculates that session's
 * summary and prints its closing receipt.
 */
#include "cash/TFrmMovimento.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/ReciboCaixa.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "relatorio/Visualizacao.h"
#include "reports/TQvFast.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// One grid column: the field name used for lookups, the header title and the value type.
struct CampoGrade {
    const char* campo;
    const char* titulo;
    TipoCampo tipo;
};

// The row built in Atualiza must list its values in exactly this order, because the grid columns
// and the header labels come from this table position by position.
const CampoGrade Campos[] = {
    {"ID", "Movimento", TipoCampo::Inteiro},
    {"OPERADOR", "Operador", TipoCampo::Texto},
    {"DATA", "Data", TipoCampo::Data},
    {"STATUS", "Status", TipoCampo::Texto},
    {"HORAABERT", "Hora Abertura", TipoCampo::Texto},
    {"HORAFECH", "Hora Fechamento", TipoCampo::Texto},
    {"DATAFEC", "Data Fechamento", TipoCampo::Data},
    {"SUPRIMENTO", "Suprimento", TipoCampo::Float},
    {"SANGRIA", "Sangria", TipoCampo::Float},
    {"VENDA", "Venda", TipoCampo::Float},
    {"VALORINFORMADO", "Valor Informado", TipoCampo::Float},
    {"DIF", "Diferença", TipoCampo::Float},
};

// The sales of a session count once each: payments minus the change given back.
const char* const SqlMovimentos =
    "SELECT M.ID, M.DATA_ABERTURA, M.HORA_ABERTURA, M.HORA_FECHAMENTO, M.DATA_FECHAMENTO, "
    "M.VALORINFORMADO, M.DIFERENCA, O.LOGIN, "
    "(SELECT COALESCE(SUM(S.VALOR),0) FROM NFCE_SUPRIMENTO S WHERE S.ID_NFCE_MOVIMENTO=M.ID) AS SUPRIMENTO, "
    "(SELECT COALESCE(SUM(X.VALOR),0) FROM NFCE_SANGRIA X WHERE X.ID_NFCE_MOVIMENTO=M.ID) AS SANGRIA, "
    "(SELECT COALESCE(SUM(P.VALOR),0) FROM NFE_CABECALHO C "
    "INNER JOIN NFE_FORMA_PAGAMENTO P ON (C.ID=P.ID_NFE_CABECALHO) "
    "INNER JOIN NFCE_TIPO_PAGAMENTO T ON (P.ID_NFCE_TIPO_PAGAMENTO = T.ID) "
    "WHERE C.STATUS_NOTA=3 AND C.ID_NFCE_MOVIMENTO=M.ID) - "
    "(SELECT COALESCE(SUM(C.TROCO),0) FROM NFE_CABECALHO C WHERE C.STATUS_NOTA=3 AND "
    "C.ID_NFCE_MOVIMENTO=M.ID "
    "AND EXISTS (SELECT 1 FROM NFE_FORMA_PAGAMENTO P INNER JOIN NFCE_TIPO_PAGAMENTO T "
    "ON (P.ID_NFCE_TIPO_PAGAMENTO = T.ID) WHERE P.ID_NFE_CABECALHO=C.ID)) AS TOTAL "
    "FROM NFCE_MOVIMENTO M INNER JOIN NFCE_OPERADOR O ON M.ID_NFCE_OPERADOR = O.ID "
    "WHERE M.STATUS_MOVIMENTO = 'F' AND M.DATA_ABERTURA>=:p1 AND M.DATA_ABERTURA<=:p2 ORDER BY M.ID DESC";

// Items are read-only and keep the raw value (int, double, QDate) in EditRole, so Campo and the
// report get typed values rather than display text.
QStandardItem* Item(const QVariant& valor) {
    auto* item = new QStandardItem;
    item->setData(valor, Qt::EditRole);
    item->setEditable(false);
    return item;
}

} // namespace

TFrmMovimento::TFrmMovimento(QObject* pai) : Tela(pai) {
    // The grid reads from Movimentos, which is a member of the same object and so lives as long as
    // the grid.
    m_grade.modelo = &Movimentos;
    for (const CampoGrade& c : Campos)
        m_grade.AdicionaColuna(c.campo, c.titulo, c.tipo);
}

void TFrmMovimento::FormShow() {
    // With both bounds set to today, the first list shows only the sessions opened today.
    DataInicial = DataFinal = GetRelogio().Hoje();
    Atualiza();
}

void TFrmMovimento::Atualiza() {
    // clear() also drops the header labels, so they are set again right after.
    Movimentos.clear();
    QStringList cabecalho;
    for (const CampoGrade& c : Campos)
        cabecalho << c.titulo;
    Movimentos.setHorizontalHeaderLabels(cabecalho);

    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(SqlMovimentos);
    // Both bounds are inclusive (>= and <=) on the opening date.
    q.bindValue(":p1", DataInicial);
    q.bindValue(":p2", DataFinal);
    if (!q.exec()) {
        MensagemAviso(q.lastError().text());
        return;
    }
    while (q.next()) {
        // A null date column stays a null QVariant, not an invalid QDate, so a missing closing
        // date gives an empty cell.
        auto data = [&](const char* campo) {
            const QVariant v = q.value(campo);
            return v.isNull() ? QVariant() : QVariant(v.toDate());
        };
        // STATUS is always "FECHADO" because the query keeps only STATUS_MOVIMENTO = 'F'. TOTAL
        // fills the VENDA column and DIFERENCA fills the DIF column.
        Movimentos.appendRow({Item(q.value("ID").toInt()), Item(q.value("LOGIN").toString()),
                              Item(data("DATA_ABERTURA")), Item(QString("FECHADO")),
                              Item(q.value("HORA_ABERTURA").toString()),
                              Item(q.value("HORA_FECHAMENTO").toString()), Item(data("DATA_FECHAMENTO")),
                              Item(q.value("SUPRIMENTO").toDouble()), Item(q.value("SANGRIA").toDouble()),
                              Item(q.value("TOTAL").toDouble()), Item(q.value("VALORINFORMADO").toDouble()),
                              Item(q.value("DIFERENCA").toDouble())});
    }
    // The first row is selected whenever there is one. Otherwise -1, which ReimprimirFechamento
    // rejects.
    LinhaSelecionada = Movimentos.rowCount() > 0 ? 0 : -1;
    emit Alterada();
}

QVariant TFrmMovimento::Campo(int linha, const QString& campo) const {
    const ColunaGrade* coluna = m_grade.BuscaColuna(campo);
    // The column is found by field name through the grid, so callers never depend on column
    // positions.
    return Movimentos.index(linha, coluna->colunaModelo).data(Qt::EditRole);
}

void TFrmMovimento::PreparaRelatorio(TQvFast& qv, const QString& arquivo, GradeDados& grade,
                                     const CabecalhoRelatorio& cabecalho) {
    qv.IniciaRelatorio();
    qv.AddArquivoFR3(arquivo);
    qv.SetGrid(&grade);
    qv.AddVariaveis("EMPRESA", cabecalho.Empresa);
    qv.AddVariaveis("CNPJ", cabecalho.Cnpj);
    qv.AddVariaveis("TITULO", Titulo);
    qv.AddVariaveis("DataExtenso", cabecalho.DataExtenso);
    qv.AddVariaveis("msusu", cabecalho.Usuario);
    qv.AddImagens("Picture1", cabecalho.Logotipo);
    // Every column gets the same pair of alignments. Widths are given in the template's units.
    const TQvFast::AlinhamentoCodigo e = TQvFast::Esquerda, c = TQvFast::Centro;
    qv.AddColunas("DATA", 75, e, c, "DATA");
    qv.AddColunas("HORAABERT", 75, e, c, "HORA ABERT");
    qv.AddColunas("OPERADOR", 100, e, c, "OPERADOR");
    qv.AddColunas("DATAFEC", 75, e, c, "DATA FECH");
    qv.AddColunas("HORAFECH", 75, e, c, "HORA FECH");
    qv.AddColunas("SUPRIMENTO", 80, e, c, "SUPRIMENTO");
    qv.AddColunas("SANGRIA", 70, e, c, "SANGRIA");
    qv.AddColunas("VENDA", 80, e, c, "VENDA");
    qv.AddColunas("DIF", 70, e, c, "DIFERENCA");
    // Only the four money columns get totals. They are named by field, as registered in the grid.
    qv.SetTotalizadores("SUPRIMENTO,SANGRIA,VENDA,DIF");
    qv.SetBordas(true);
    qv.SetShowTotalGeral(true);
    qv.SetBackGroundColor(Qt::white);
}

void TFrmMovimento::Imprimir() {
    // An empty list shows a notice instead of generating an empty report.
    if (Movimentos.rowCount() == 0) {
        MensagemAviso("Sem Registros para visualização");
        return;
    }
    TQvFast qv;
    // Header values: company name and CNPJ from the system parameters, today's date written out,
    // the lowercased operator login, and the LOGOTIPO configuration column as the logo.
    PreparaRelatorio(qv, PastaPrograma() + "base.fr3", m_grade,
                     {ParametrosSistema().RAZAOSOCIAL, ParametrosSistema().CNPJCLIENTE,
                      FormatDateTime("dd \"de \" mmmm \"de \" yyyy", GetRelogio().Hoje()),
                      GetSessao().LoginOperador.toLower(), ColunaConfiguracao("LOGOTIPO")});
    // A failed generation returns without a message of its own here.
    if (!qv.GerarRelatorio())
        return;
    // The preview is prepared from the report engine before LimpaDados clears the report's data.
    Relatorio::Visualizacao previa(qv.MotorRelatorio()->Prepara());
    qv.LimpaDados();
    GetInteracao().AbreTelaModal(previa);
}

void TFrmMovimento::ReimprimirFechamento() {
    // A selection of -1, or one out of range after a refresh, does nothing.
    if (LinhaSelecionada < 0 || LinhaSelecionada >= Movimentos.rowCount())
        return;
    const int id = Campo(LinhaSelecionada, "ID").toInt();
    try {
        // The session is read again by ID. If no record is found, nothing is printed.
        const auto movimento = TNfceMovimentoController::ConsultaObjeto(Filtro::Igual("ID", id));
        if (!movimento)
            return;
        // The summary is recalculated from the database rather than taken from the grid's row
        // values.
        const ResumoMovimento resumo = ResumoMovimento::Calcula(id, true);
        // Only the informed amount comes from the grid row.
        const double informado = Campo(LinhaSelecionada, "VALORINFORMADO").toDouble();
        ReciboCaixa::Imprime(ReciboCaixa::ReimpressaoFechamento(*movimento, resumo, informado));
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
    }
}

bool TFrmMovimento::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    // Only Esc is handled; every other key goes back to the caller.
    if (tecla != Qt::Key_Escape)
        return false;
    Cancela();
    return true;
}
