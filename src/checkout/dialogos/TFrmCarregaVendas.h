#pragma once

#include "Util/TelaDialogo.h"
#include "checkout/dialogos/GradePesquisa.h"

#include <QDate>
#include <QStringList>

// "Importa Venda dos DAVs Emitidos em Lote": pending pre-sales of the back office
// picked to become one sale. The caller calls FormShow, opens it with
// GetInteracao().AbreTelaModal and, on mrOk with PreVendasAgrupadas not empty,
// loads TextoNumerosDAV(PreVendasAgrupadas) with CarregaDAV.
class TFrmCarregaVendas : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QDate DataInicial READ DataInicial WRITE DefineDataInicial NOTIFY Alterada)
    Q_PROPERTY(QDate DataFinal READ DataFinal WRITE DefineDataFinal NOTIFY Alterada)
    Q_PROPERTY(QStringList FiltroFormas MEMBER FiltroFormas NOTIFY Alterada)
    Q_PROPERTY(int FiltroForma READ FiltroForma WRITE DefineFiltroForma NOTIFY Alterada)
    Q_PROPERTY(bool MarcaTodos READ MarcaTodos WRITE DefineMarcaTodos NOTIFY Alterada)
    Q_PROPERTY(QString PanelRegistros MEMBER PanelRegistros NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Importa Venda dos DAVs Emitidos em Lote";

    explicit TFrmCarregaVendas(QObject* pai = nullptr);

    // cdsDAV: the rows shown (DATA, DAV, CLIENTE, FPGTO, DESCFORMA, VALOR, TPFORMA, SEL).
    GradePesquisa cdsDAV;
    // "Filtro Por Forma de Pagamento": "TODAS" and every payment form.
    QStringList FiltroFormas;
    QString PanelRegistros = "0 - Registros";

    QDate DataInicial() const { return m_dataInicial; }
    void DefineDataInicial(const QDate& data);
    QDate DataFinal() const { return m_dataFinal; }
    void DefineDataFinal(const QDate& data);
    int FiltroForma() const { return m_filtro; }
    // Shows only the rows whose payment form starts with the chosen one ("TODAS": all).
    void DefineFiltroForma(int indice);
    bool MarcaTodos() const { return m_marcaTodos; }
    // The select-all box: every row "S" when ticked, "N" when not.
    void DefineMarcaTodos(bool marca);

    // Both dates today, load, focus the payment filter.
    void FormShow();
    // Reads the payment forms and the pending pre-sales between the two dates.
    void Carrega();
    // Leaving "Data Final" loads again.
    void SaiDataFinal();
    // Double-click on a row switches its SEL.
    void AlternaSelecao(int linha);
    // F12 / "Confirmar (F12)": nothing without rows; else takes the ticked rows and closes.
    void Confirma() override;
    // Esc / "Cancela (ESC)".
    void Cancela() override;

    // The pre-sale numbers ticked, in the order of the list.
    QList<int> PreVendasAgrupadas;

private:
    void MostraFiltradas();
    void Encerra(int resultado);

    QList<QVariantMap> m_preVendas; // every row loaded; SEL kept across filters
    QDate m_dataInicial, m_dataFinal;
    int m_filtro = 0;
    bool m_marcaTodos = false;
};
