/*
 * Holds the checkout's product lookup and item writes on one database handle, with every statement
 * prepared in the constructor and reused. Produto reads in a read transaction. GravaItem and
 * ExcluiItem each run their item, ICMS and stock statements inside one TransacaoFirebird and
 * confirm it only at the end. MovimentaEstoque is shared by both and chooses the stock table from
 * the control kind.
 */
#include "checkout/VendaComum.h" // first: see there

#include "checkout/VendaGravacao.h"

#include "config/BancoFirebird.h"

#include <QSqlRecord>

namespace {

// The product's columns, then its unit's (absent when the unit row is missing).
const QString ColunasProduto =
    "SELECT FIRST 1 P.ID, P.GTIN, P.NOME, P.VALOR_VENDA, P.ID_UNIDADE_PRODUTO, P.CODIGO_INTERNO, P.NCM, "
    "P.DESCRICAO_PDV, P.CODIGO_BALANCA, P.CEST, P.PROMO, P.ORIGEM, P.UNIDADE, P.PICMS, P.CFOP, P.CST, "
    "U.ID, U.SIGLA, U.DESCRICAO, U.PODE_FRACIONAR FROM PRODUTO P "
    "LEFT JOIN UNIDADE_PRODUTO U ON U.ID = P.ID_UNIDADE_PRODUTO ";
// The number of P.* columns in ColunasProduto: columns 0–15 are the product and 16 onward the
// unit. Adding a product column to the SELECT means raising this too.
constexpr int ColunasDoProduto = 16;

// %1 is the stock table and %2 its key condition; the first "?" is always the quantity delta, and
// COALESCE turns a NULL stock into 0 so the first movement still adds up.
const QString SomaEstoque = "UPDATE %1 SET QUANTIDADE_ESTOQUE = COALESCE(QUANTIDADE_ESTOQUE, 0) + "
                            "CAST(? AS DOUBLE PRECISION) WHERE %2";

} // namespace

// All statements are built once here and only rebound with Atribui for each call, which keeps the
// per-item path free of re-preparation.
VendaGravacao::VendaGravacao(QSqlDatabase banco)
    : m_banco(banco), m_produtoPorGtin(ColunasProduto + "WHERE P.GTIN = ?"),
      m_produtoPorId(ColunasProduto + "WHERE P.ID = ?"),
      m_item("INSERT INTO NFE_DETALHE (ID_PRODUTO, ID_NFE_CABECALHO, NUMERO_ITEM, CODIGO_PRODUTO, GTIN, "
             "NOME_PRODUTO, NCM, CFOP, UNIDADE_COMERCIAL, QUANTIDADE_COMERCIAL, VALOR_UNITARIO_COMERCIAL, "
             "VALOR_BRUTO_PRODUTO, UNIDADE_TRIBUTAVEL, QUANTIDADE_TRIBUTAVEL, VALOR_UNITARIO_TRIBUTAVEL, "
             "VALOR_DESCONTO, VALOR_OUTRAS_DESPESAS, VALOR_SUBTOTAL, VALOR_TOTAL, CEST, ORIGEM) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      m_icms("INSERT INTO NFE_DETALHE_IMPOSTO_ICMS (ID_NFE_DETALHE, ORIGEM_MERCADORIA, CST_ICMS, "
             "MODALIDADE_BC_ICMS, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS) "
             "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
      m_estoqueProduto(SomaEstoque.arg("PRODUTO", "ID = ?")),
      m_estoqueEmpresa(SomaEstoque.arg("EMPRESA_PRODUTO", "ID_PRODUTO = ? AND ID_EMPRESA = ?")),
      m_excluiIcms("DELETE FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?"),
      m_excluiItem("DELETE FROM NFE_DETALHE WHERE ID = ?") {}

VendaGravacao::~VendaGravacao() = default;

std::unique_ptr<TProdutoVO> VendaGravacao::Produto(const QString& codigo, int tipo, FiscalProduto* fiscal) {
    // Kind 4 searches by ID; every other kind, not only 2, searches by GTIN.
    ComandoFirebird& consulta = tipo == 4 ? m_produtoPorId : m_produtoPorGtin;
    if (tipo == 4) {
        bool numero = false;
        const int id = codigo.trimmed().toInt(&numero);
        // A non-numeric ID returns null before any transaction is opened.
        if (!numero)
            return nullptr;
        consulta.Atribui(0, id);
    } else {
        consulta.Atribui(0, codigo);
    }
    TransacaoFirebird leitura(m_banco, TransacaoFirebird::Tipo::Leitura);
    consulta.Executa(leitura);
    if (!consulta.Proxima())
        return nullptr;
    auto produto = std::make_unique<TProdutoVO>();
    // Only the first 16 columns go to the product, so the unit's ID, SIGLA and DESCRICAO cannot
    // overwrite the product's own fields of the same name.
    const QSqlRecord linha = consulta.Registro(0, ColunasDoProduto);
    PreencheObjeto(*produto, linha);
    // U.ID is NULL when the LEFT JOIN found no unit row; the unit object is then left as
    // constructed.
    if (!consulta.Valor(ColunasDoProduto).isNull())
        PreencheObjeto(produto->UnidadeProdutoVO, consulta.Registro(ColunasDoProduto));
    if (fiscal) {
        fiscal->cfop = linha.value("CFOP").toString();
        fiscal->unidade = linha.value("UNIDADE").toString();
        fiscal->cest = linha.value("CEST").toString();
        fiscal->cst = linha.value("CST").toString();
        fiscal->origem = linha.value("ORIGEM").toString();
        fiscal->picms = linha.value("PICMS").toDouble();
    }
    consulta.Fecha();
    leitura.Confirma();
    return produto;
}

void VendaGravacao::GravaItem(TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque) {
    TransacaoFirebird transacao(m_banco);
    m_item.Atribui(0, item.IdProduto);
    m_item.Atribui(1, item.IdNfeCabecalho);
    m_item.Atribui(2, item.NumeroItem);
    m_item.Atribui(3, item.CodigoProduto);
    m_item.Atribui(4, item.Gtin);
    m_item.Atribui(5, item.NomeProduto);
    m_item.Atribui(6, item.Ncm);
    m_item.Atribui(7, item.Cfop);
    m_item.Atribui(8, item.UnidadeComercial);
    m_item.Atribui(9, item.QuantidadeComercial);
    m_item.Atribui(10, item.ValorUnitarioComercial);
    m_item.Atribui(11, item.ValorBrutoProduto);
    m_item.Atribui(12, item.UnidadeTributavel);
    m_item.Atribui(13, item.QuantidadeTributavel);
    m_item.Atribui(14, item.ValorUnitarioTributavel);
    m_item.Atribui(15, item.ValorDesconto);
    m_item.Atribui(16, item.ValorOutrasDespesas);
    m_item.Atribui(17, item.ValorSubtotal);
    m_item.Atribui(18, item.ValorTotal);
    m_item.Atribui(19, item.Cest);
    // Only the first character of the origin is stored.
    m_item.Atribui(20, item.Origem.left(1));
    m_item.Executa(transacao);
    // RETURNING ID yields one row; having none means the insert gave no key, and the throw comes
    // before anything is confirmed.
    if (!m_item.Proxima())
        throw ErroBanco("O item não foi gravado");
    const int id = m_item.Valor(0).toInt();

    TNfeDetalheImpostoIcmsVO& icms = item.NfeDetalheImpostoIcmsVO;
    m_icms.Atribui(0, id);
    m_icms.Atribui(1, icms.OrigemMercadoria);
    m_icms.Atribui(2, icms.CstIcms);
    m_icms.Atribui(3, icms.ModalidadeBcIcms);
    m_icms.Atribui(4, icms.AliquotaIcms);
    m_icms.Atribui(5, icms.BaseCalculoIcms);
    m_icms.Atribui(6, icms.ValorIcms);
    m_icms.Executa(transacao);
    // A missing RETURNING row here is not an error: the ICMS key is recorded as 0.
    const int idIcms = m_icms.Proxima() ? m_icms.Valor(0).toInt() : 0;

    // A sale takes stock away, so the quantity is negated: selling 2.5 adds −2.5.
    MovimentaEstoque(transacao, item.IdProduto, -item.QuantidadeComercial, idEmpresa, tipoControleEstoque);
    transacao.Confirma();
    // The new keys are written into the item only after Confirma has returned, so an exception
    // leaves the item's IDs unchanged.
    item.Id = id;
    icms.Id = idIcms;
    icms.IdNfeDetalhe = id;
}

void VendaGravacao::ExcluiItem(const TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque) {
    TransacaoFirebird transacao(m_banco);
    // The ICMS row refers to the item through ID_NFE_DETALHE, so it is deleted before the item
    // row.
    m_excluiIcms.Atribui(0, item.Id);
    m_excluiIcms.Executa(transacao);
    m_excluiItem.Atribui(0, item.Id);
    m_excluiItem.Executa(transacao);
    // The positive quantity returns to stock what GravaItem took away.
    MovimentaEstoque(transacao, item.IdProduto, item.QuantidadeComercial, idEmpresa, tipoControleEstoque);
    transacao.Confirma();
}

void VendaGravacao::MovimentaEstoque(TransacaoFirebird& transacao, int idProduto, double quantidade,
                                     int idEmpresa, const QString& tipoControleEstoque) {
    // An empty control kind leaves stock untouched. "D" updates EMPRESA_PRODUTO for the product
    // and company, and any other non-empty kind updates PRODUTO.
    if (tipoControleEstoque.isEmpty())
        return;
    const bool porEmpresa = tipoControleEstoque == "D";
    ComandoFirebird& soma = porEmpresa ? m_estoqueEmpresa : m_estoqueProduto;
    // Bind order follows SomaEstoque: the delta first, then the product ID, then the company ID
    // only for the per-company statement.
    soma.Atribui(0, quantidade);
    soma.Atribui(1, idProduto);
    if (porEmpresa)
        soma.Atribui(2, idEmpresa);
    soma.Executa(transacao);
}
