#pragma once

#include <QList>
#include <QPair>
#include <QString>

// How back-office values become the checkout's, and the sale's values the back office's.
namespace MapeamentoIntegracao {

// ID_UNIDADE_PRODUTO from TBPRODUTO.UNIDADE (empty or one character counts as "UN").
int UnidadeProduto(const QString& unidade);

// CFOP and CST of the local product from CFOPV and CST; `regime` is the company's REGIME.
QPair<QString, QString> CfopCst(const QString& cfopv, const QString& cst, const QString& regime);

// PICMS from the ECF tax code TECF; "03" takes the product's own rate.
double AliquotaIcms(const QString& tecf, double aliquota);

// CODIGO_BALANCA: the first 8 characters of the code as an integer when sold by weight.
int CodigoBalanca(const QString& balanca, const QString& codigo);

// The sale's discount spread over its items in proportion to their totals, each share cut
// to 2 decimals; the last item carries what remains, so the shares add up to the discount.
QList<double> RateiaDesconto(const QList<double>& totaisItens, double totalProdutos, double desconto);

// A payment as the back office keeps it: cash ("DINHEIRO" in the type's name) without the change.
double ValorPagamento(const QString& descricaoTipo, double valor, double troco);

} // namespace MapeamentoIntegracao
