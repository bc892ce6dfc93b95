#pragma once

#include "checkout/dialogos/TelaPesquisa.h"

// "Pesquisa de produto" over the local products. The caller may preset
// EditLocaliza, calls FormShow, opens it with GetInteracao().AbreTelaModal and,
// when the result is mrOk, writes GTIN into its code line.
class TFImportaProduto : public TelaPesquisa {
    Q_OBJECT
    Q_PROPERTY(int TipoPesquisa READ TipoPesquisa WRITE DefineTipoPesquisa NOTIFY Alterada)
    Q_PROPERTY(bool ApenasEstoque READ ApenasEstoque WRITE DefineApenasEstoque NOTIFY Alterada)
    Q_PROPERTY(QString labelDescricao READ labelDescricao NOTIFY Alterada)
    Q_PROPERTY(QString labelValor READ labelValor NOTIFY Alterada)
    Q_PROPERTY(QString PanelRegistros MEMBER PanelRegistros NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Pesquisa de produto";
    // "Tipo de Pesquisa", by position.
    enum Tipo { Codigo, InicioDescricao, QualquerParte };
    static const QStringList& TiposPesquisa();

    explicit TFImportaProduto(QObject* pai = nullptr);

    QString PanelRegistros;

    int TipoPesquisa() const { return m_tipo; }
    // Choosing a search kind focuses the search box.
    void DefineTipoPesquisa(int tipo);
    bool ApenasEstoque() const { return m_apenasEstoque; }
    // "Apenas Itens em Estoque": stored in the configuration at once, then the list is filled again.
    void DefineApenasEstoque(bool apenas);
    // The current product's DESCRICAO_PDV and VALOR_VENDA, shown large above the grid.
    QString labelDescricao() const;
    QString labelValor() const;

    // Reads the stock option of the configuration, fills the list and focuses the search box.
    void FormShow();
    // Fills the list with the search text and kind.
    void Localiza() override;
    // The button "Confirmar (F12)" and Enter in the grid: closes in every case,
    // without a product when none could be taken.
    void ConfirmarClick() override;
    // F12: closes only when the product is taken.
    void Confirma() override;

    // The chosen product's code.
    QString GTIN;

private:
    // The current product into GTIN; false, with the reason shown, when it cannot be taken.
    bool TomaProduto();

    int m_tipo = QualquerParte;
    bool m_apenasEstoque = false;
};
