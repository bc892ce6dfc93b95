/*
 * Runs the batch pre-sale picker. Carrega loads the payment forms and every pending pre-sale
 * between the two dates into m_preVendas, which holds the selection flags. MostraFiltradas copies
 * the rows matching the payment filter into cdsDAV, tagging each with its position in m_preVendas
 * so toggles reach the master list. Confirma collects the ticked DAV numbers, and both ways of
 * closing also reset the session's menu state.
 */
#include "checkout/dialogos/TFrmCarregaVendas.h"

#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/SessaoDialogos.h"
#include "config/TFDataModuleConexao.h"

namespace {

const char* const Todas = "TODAS";
const char* const Indice = "INDICE"; // position of a shown row among the loaded ones

} // namespace

TFrmCarregaVendas::TFrmCarregaVendas(QObject* pai)
    : TelaConfirmacao(pai), cdsDAV({{"DATA", "DATA", {}},
                                    {"DAV", "DAV", {}},
                                    {"CLIENTE", "CLIENTE", {}},
                                    {"DESCFORMA", "FORMA DE PAGAMENTO", {}},
                                    {"VALOR", "VALOR", "#,##0.00"},
                                    {"SEL", "", {}, true}}) {}

void TFrmCarregaVendas::DefineDataInicial(const QDate& data) {
    if (data == m_dataInicial)
        return;
    m_dataInicial = data;
    emit Alterada();
}

void TFrmCarregaVendas::DefineDataFinal(const QDate& data) {
    if (data == m_dataFinal)
        return;
    m_dataFinal = data;
    emit Alterada();
}

void TFrmCarregaVendas::DefineFiltroForma(int indice) {
    if (indice < 0 || indice >= FiltroFormas.size())
        return;
    m_filtro = indice;
    MostraFiltradas();
    emit Alterada();
}

void TFrmCarregaVendas::DefineMarcaTodos(bool marca) {
    m_marcaTodos = marca;
    // Marks every loaded row, including rows the filter hides, then rebuilds the shown rows.
    for (QVariantMap& linha : m_preVendas)
        linha["SEL"] = marca ? "S" : "N";
    MostraFiltradas();
    emit Alterada();
}

void TFrmCarregaVendas::FormShow() {
    // Sets the fields directly without Alterada, because Carrega emits it after loading.
    m_dataInicial = m_dataFinal = GetRelogio().Hoje();
    Carrega();
    PedeFoco("FiltroForma");
}

void TFrmCarregaVendas::Carrega() {
    try {
        // TODAS comes first, so filter index 0 means no filter.
        QStringList formas{Todas};
        QSqlQuery consulta = ExecutaConsulta(FDataModuleConexao().ConexaoBalcao(),
                                             "SELECT DESCRICAO FROM TBFORMAPGTO ORDER BY DESCRICAO");
        while (consulta.next())
            formas << consulta.value(0).toString();
        FiltroFormas = formas;
        // If the pre-sale load throws, FiltroFormas has already been replaced while the pre-sale
        // list ends up empty.
        m_preVendas = PreVendasPendentes(m_dataInicial, m_dataFinal);
    } catch (const std::exception& erro) {
        m_preVendas.clear();
        MostraErro(erro);
    }
    // A reload resets the filter to TODAS, since the list of forms may have changed.
    m_filtro = 0;
    MostraFiltradas();
    PanelRegistros = QString::number(m_preVendas.size()) + " - Registros Encontrados...";
    emit Alterada();
}

void TFrmCarregaVendas::SaiDataFinal() {
    Carrega();
}

void TFrmCarregaVendas::AlternaSelecao(int linha) {
    if (linha < 0 || linha >= cdsDAV.rowCount())
        return;
    const QString novo = cdsDAV.Valor(linha, "SEL").toString() == "S" ? "N" : "S";
    // The new value goes to both the master row, found through its INDICE, and the shown row, so
    // the tick survives a filter change without a rebuild.
    m_preVendas[cdsDAV.Valor(linha, Indice).toInt()]["SEL"] = novo;
    cdsDAV.DefineValor(linha, "SEL", novo);
}

void TFrmCarregaVendas::Confirma() {
    if (cdsDAV.rowCount() == 0)
        return;
    PreVendasAgrupadas.clear();
    // Only shown rows are read, so a ticked pre-sale hidden by the filter is not taken.
    for (int linha = 0; linha < cdsDAV.rowCount(); ++linha)
        if (cdsDAV.Valor(linha, "SEL").toString() == "S")
            PreVendasAgrupadas << cdsDAV.Valor(linha, "DAV").toInt();
    Encerra(mrOk);
}

void TFrmCarregaVendas::Cancela() {
    Encerra(mrCancel);
}

void TFrmCarregaVendas::MostraFiltradas() {
    const QString forma =
        m_filtro > 0 && m_filtro < FiltroFormas.size() ? FiltroFormas.at(m_filtro) : QString();
    QList<QVariantMap> mostradas;
    for (int i = 0; i < m_preVendas.size(); ++i) {
        if (!m_preVendas.at(i).value("DESCFORMA").toString().startsWith(forma))
            continue;
        QVariantMap linha = m_preVendas.at(i);
        // Only the copy carries its master position; m_preVendas itself is never tagged.
        linha.insert(Indice, i);
        mostradas << linha;
    }
    cdsDAV.DefineLinhas(mostradas);
}

void TFrmCarregaVendas::Encerra(int resultado) {
    // The session's menu state is reset before closing, on both confirm and cancel.
    FechaMenuAberto();
    Fecha(resultado);
}
