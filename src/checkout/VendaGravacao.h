#pragma once

#include "checkout/VendaFiscal.h"
#include "config/ComandoFirebird.h"

#include <QSqlDatabase>
#include <memory>

class TNfeDetalheVO;
class TProdutoVO;

// The reads and writes of the code line, the checkout's hot path: a product read by
// its key with its unit, and an item's three writes in one transaction. Its
// statements are prepared once and kept prepared across items and sales.
class VendaGravacao {
public:
    explicit VendaGravacao(QSqlDatabase banco);
    ~VendaGravacao();

    // The product with that GTIN (kind 2) or ID (kind 4) and its unit; null when none.
    // `fiscal` receives the product's tax columns.
    std::unique_ptr<TProdutoVO> Produto(const QString& codigo, int tipo, FiscalProduto* fiscal = nullptr);

    // Stores the item with its ICMS row and takes its quantity from the stock, all or
    // nothing; fills the new keys into the item. The stock of the kind "D" is kept per
    // company, any other kind in PRODUTO; an empty kind moves no stock.
    void GravaItem(TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque);

    // Deletes the item and its ICMS row and gives its quantity back to the stock, together.
    void ExcluiItem(const TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque);

private:
    void MovimentaEstoque(TransacaoFirebird& transacao, int idProduto, double quantidade, int idEmpresa,
                          const QString& tipoControleEstoque);

    QSqlDatabase m_banco;
    ComandoFirebird m_produtoPorGtin;
    ComandoFirebird m_produtoPorId;
    ComandoFirebird m_item;
    ComandoFirebird m_icms;
    ComandoFirebird m_estoqueProduto;
    ComandoFirebird m_estoqueEmpresa;
    ComandoFirebird m_excluiIcms;
    ComandoFirebird m_excluiItem;
};
