#include "checkout/VendaComum.h" // first: see there

#include "checkout/VendaGravacao.h"

#include "config/BancoFirebird.h"
#include "persistence/Transacao.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

const char* const ColunasProduto =
    "SELECT FIRST 1 ID, GTIN, NOME, VALOR_VENDA, ID_UNIDADE_PRODUTO, CODIGO_INTERNO, NCM, DESCRICAO_PDV, "
    "CODIGO_BALANCA, CEST, PROMO, ORIGEM, UNIDADE, PICMS, CFOP, CST FROM PRODUTO ";

} // namespace

VendaGravacao::VendaGravacao(QSqlDatabase banco) : m_banco(banco) {}

VendaGravacao::~VendaGravacao() = default;

QSqlQuery VendaGravacao::Prepara(const QString& sql) {
    QSqlQuery consulta(m_banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw ErroBanco(
            ("Não foi possível preparar a consulta: " + consulta.lastError().text()).toStdString());
    return consulta;
}

void VendaGravacao::Executa(QSqlQuery& consulta) {
    if (!consulta.exec())
        throw ErroBanco(consulta.lastError().text().toStdString());
}

std::unique_ptr<TProdutoVO> VendaGravacao::Produto(const QString& codigo, int tipo, FiscalProduto* fiscal) {
    QSqlQuery q;
    if (tipo == 4) {
        bool numero = false;
        const int id = codigo.trimmed().toInt(&numero);
        if (!numero)
            return nullptr;
        q = Prepara(QString(ColunasProduto) + "WHERE ID = ?");
        q.bindValue(0, id);
    } else {
        q = Prepara(QString(ColunasProduto) + "WHERE GTIN = ?");
        q.bindValue(0, codigo);
    }
    Executa(q);
    if (!q.next()) {
        q.finish();
        return nullptr;
    }
    auto produto = std::make_unique<TProdutoVO>();
    const QSqlRecord linha = q.record();
    PreencheObjeto(*produto, linha);
    if (fiscal) {
        fiscal->cfop = linha.value("CFOP").toString();
        fiscal->unidade = linha.value("UNIDADE").toString();
        fiscal->cest = linha.value("CEST").toString();
        fiscal->cst = linha.value("CST").toString();
        fiscal->origem = linha.value("ORIGEM").toString();
        fiscal->picms = linha.value("PICMS").toDouble();
    }
    q.finish();

    QSqlQuery u = Prepara("SELECT ID, SIGLA, DESCRICAO, PODE_FRACIONAR FROM UNIDADE_PRODUTO WHERE ID = ?");
    u.bindValue(0, produto->IdUnidadeProduto);
    Executa(u);
    if (u.next())
        PreencheObjeto(produto->UnidadeProdutoVO, u.record());
    u.finish();
    return produto;
}

void VendaGravacao::GravaItem(TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque) {
    Transacao transacao(m_banco);
    QSqlQuery i =
        Prepara("INSERT INTO NFE_DETALHE (ID_PRODUTO, ID_NFE_CABECALHO, NUMERO_ITEM, CODIGO_PRODUTO, GTIN, "
                "NOME_PRODUTO, NCM, CFOP, UNIDADE_COMERCIAL, QUANTIDADE_COMERCIAL, VALOR_UNITARIO_COMERCIAL, "
                "VALOR_BRUTO_PRODUTO, UNIDADE_TRIBUTAVEL, QUANTIDADE_TRIBUTAVEL, VALOR_UNITARIO_TRIBUTAVEL, "
                "VALOR_DESCONTO, VALOR_OUTRAS_DESPESAS, VALOR_SUBTOTAL, VALOR_TOTAL, CEST, ORIGEM) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID");
    const QVariantList valores = {item.IdProduto,
                                  item.IdNfeCabecalho,
                                  item.NumeroItem,
                                  item.CodigoProduto,
                                  item.Gtin,
                                  item.NomeProduto,
                                  item.Ncm,
                                  item.Cfop,
                                  item.UnidadeComercial,
                                  item.QuantidadeComercial,
                                  item.ValorUnitarioComercial,
                                  item.ValorBrutoProduto,
                                  item.UnidadeTributavel,
                                  item.QuantidadeTributavel,
                                  item.ValorUnitarioTributavel,
                                  item.ValorDesconto,
                                  item.ValorOutrasDespesas,
                                  item.ValorSubtotal,
                                  item.ValorTotal,
                                  item.Cest,
                                  item.Origem.left(1)};
    for (int n = 0; n < valores.size(); ++n)
        i.bindValue(n, valores[n]);
    Executa(i);
    if (!i.next())
        throw ErroBanco("O item não foi gravado");
    const int id = i.value(0).toInt();
    i.finish();

    TNfeDetalheImpostoIcmsVO& icms = item.NfeDetalheImpostoIcmsVO;
    QSqlQuery t = Prepara("INSERT INTO NFE_DETALHE_IMPOSTO_ICMS (ID_NFE_DETALHE, ORIGEM_MERCADORIA, "
                          "CST_ICMS, MODALIDADE_BC_ICMS, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID");
    const QVariantList impostos = {id,
                                   icms.OrigemMercadoria,
                                   icms.CstIcms,
                                   icms.ModalidadeBcIcms,
                                   icms.AliquotaIcms,
                                   icms.BaseCalculoIcms,
                                   icms.ValorIcms};
    for (int n = 0; n < impostos.size(); ++n)
        t.bindValue(n, impostos[n]);
    Executa(t);
    const int idIcms = t.next() ? t.value(0).toInt() : 0;
    t.finish();

    MovimentaEstoque(item.IdProduto, -item.QuantidadeComercial, idEmpresa, tipoControleEstoque);
    transacao.Confirma();
    item.Id = id;
    icms.Id = idIcms;
    icms.IdNfeDetalhe = id;
}

void VendaGravacao::ExcluiItem(const TNfeDetalheVO& item, int idEmpresa, const QString& tipoControleEstoque) {
    Transacao transacao(m_banco);
    QSqlQuery icms = Prepara("DELETE FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?");
    icms.bindValue(0, item.Id);
    Executa(icms);
    QSqlQuery detalhe = Prepara("DELETE FROM NFE_DETALHE WHERE ID = ?");
    detalhe.bindValue(0, item.Id);
    Executa(detalhe);
    MovimentaEstoque(item.IdProduto, item.QuantidadeComercial, idEmpresa, tipoControleEstoque);
    transacao.Confirma();
}

void VendaGravacao::MovimentaEstoque(int idProduto, double quantidade, int idEmpresa,
                                     const QString& tipoControleEstoque) {
    if (tipoControleEstoque.isEmpty())
        return;
    const QString soma = "UPDATE %1 SET QUANTIDADE_ESTOQUE = COALESCE(QUANTIDADE_ESTOQUE, 0) + "
                         "CAST(? AS DOUBLE PRECISION) WHERE %2";
    const bool porEmpresa = tipoControleEstoque == "D";
    QSqlQuery e = Prepara(porEmpresa ? soma.arg("EMPRESA_PRODUTO", "ID_PRODUTO = ? AND ID_EMPRESA = ?")
                                     : soma.arg("PRODUTO", "ID = ?"));
    e.bindValue(0, quantidade);
    e.bindValue(1, idProduto);
    if (porEmpresa)
        e.bindValue(2, idEmpresa);
    Executa(e);
}
