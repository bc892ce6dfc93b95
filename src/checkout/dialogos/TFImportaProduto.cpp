/*
 * Runs the product search over PRODUTO. The search kind and text build one WHERE condition with a
 * single bound value. The stock-only option lives in NFCE_CONFIGURACAO.SEL, so it persists between
 * openings. TomaProduto takes the current row's GTIN. FormShow must run before the dialog opens,
 * so the stored option is read and the list is filled.
 */
#include "checkout/dialogos/TFImportaProduto.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "config/TFDataModuleConexao.h"

namespace {

// Ends in WHERE, so every query built from it must append a condition.
const char* const SelecaoProdutos =
    "SELECT ID,ID_UNIDADE_PRODUTO,GTIN,CODIGO_INTERNO,NOME,DESCRICAO,DESCRICAO_PDV,VALOR_VENDA,"
    "PRECO_VENDA_MINIMO,QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ";

} // namespace

const QStringList& TFImportaProduto::TiposPesquisa() {
    static const QStringList tipos{"Código", "Início da Descrição", "Qualquer parte da Descrição"};
    return tipos;
}

TFImportaProduto::TFImportaProduto(QObject* pai)
    : TelaPesquisa({{"DESCRICAO_PDV", "DESCRIÇÃO", {}},
                    {"VALOR_VENDA", "VALOR", "#,##0.00"},
                    {"QUANTIDADE_ESTOQUE", "ESTOQUE", "#,##0.00"}},
                   pai) {}

void TFImportaProduto::DefineTipoPesquisa(int tipo) {
    // Indices outside the three kinds are ignored. The list is not refilled here; only the focus
    // moves.
    if (tipo < Codigo || tipo > QualquerParte)
        return;
    m_tipo = tipo;
    PedeFoco("EditLocaliza");
}

void TFImportaProduto::DefineApenasEstoque(bool apenas) {
    if (apenas == m_apenasEstoque)
        return;
    m_apenasEstoque = apenas;
    // A failed update is shown, but the option stays changed for this dialog and the list is still
    // refilled.
    try {
        ExecutaConsulta(FDataModuleConexao().Conexao(), apenas ? "UPDATE NFCE_CONFIGURACAO SET SEL='SIM'"
                                                               : "UPDATE NFCE_CONFIGURACAO SET SEL='NAO'");
    } catch (const std::exception& erro) {
        MostraErro(erro);
    }
    Localiza();
    PedeFoco("Grade");
}

QString TFImportaProduto::labelDescricao() const {
    return Grade.Valor(LinhaAtual(), "DESCRICAO_PDV").toString();
}

QString TFImportaProduto::labelValor() const {
    if (LinhaAtual() < 0)
        return {};
    // With no current row the label is empty instead of a formatted 0.
    return FormatFloat("#,##0.00", Grade.Valor(LinhaAtual(), "VALOR_VENDA").toDouble());
}

void TFImportaProduto::FormShow() {
    try {
        QSqlQuery consulta =
            ExecutaConsulta(FDataModuleConexao().Conexao(), "SELECT SEL FROM NFCE_CONFIGURACAO");
        // The option is on only when the first row reads exactly "SIM"; no row or any other value
        // means off.
        m_apenasEstoque = consulta.next() && consulta.value(0).toString() == "SIM";
    } catch (const std::exception& erro) {
        MostraErro(erro);
    }
    Localiza();
    PedeFoco("EditLocaliza");
}

void TFImportaProduto::Localiza() {
    const QString texto = EditLocaliza().trimmed();
    QString condicao;
    QString valor;
    // Each branch sets one condition with exactly one placeholder, matching the single value bound
    // below.
    switch (m_tipo) {
    case Codigo:
        condicao = "GTIN = ?";
        // a null text would be bound as NULL; the empty code looks for empty codes
        valor = texto.isEmpty() ? QStringLiteral("") : texto;
        break;
    case InicioDescricao:
        condicao = "NOME LIKE ? ESCAPE '\\'";
        valor = PadraoLike(texto, PosicaoLike::Inicio);
        break;
    default:
        condicao = "NOME LIKE ? ESCAPE '\\'";
        valor = PadraoLike(texto, PosicaoLike::QualquerParte);
        break;
    }
    // The stock filter applies to name searches only; a code search finds the product whatever its
    // stock.
    if (m_tipo != Codigo && m_apenasEstoque)
        condicao += " AND QUANTIDADE_ESTOQUE>0";
    PreencheGrade([&] {
        return ExecutaConsulta(FDataModuleConexao().Conexao(), SelecaoProdutos + condicao + " ORDER BY NOME",
                               {valor});
    });
    // Counts the grid rows, so three matches show "3 - Produtos Localizados.".
    PanelRegistros = QString::number(Grade.rowCount()) + " - Produtos Localizados.";
    emit Alterada();
}

void TFImportaProduto::ConfirmarClick() {
    // Closes even when no product was taken, with mrCancel.
    Fecha(TomaProduto() ? mrOk : mrCancel);
}

void TFImportaProduto::Confirma() {
    // After a refusal the dialog stays open so another row can be picked.
    if (TomaProduto())
        Fecha(mrOk);
}

bool TFImportaProduto::TomaProduto() {
    const int linha = LinhaAtual();
    // Checked before reading the row, so GTIN keeps its earlier value when nothing is selected.
    if (linha < 0 || Grade.rowCount() == 0) {
        MensagemAviso("Não existe um produto selecionado para importação!", "Informação do Sistema");
        return false;
    }
    if (Grade.Valor(linha, "VALOR_VENDA").toDouble() <= 0) {
        MensagemAviso("Produto não pode ser selecionado com valor zerado ou negativo.",
                      "Informação do Sistema", true);
        return false;
    }
    GTIN = Grade.Valor(linha, "GTIN").toString();
    return true;
}
