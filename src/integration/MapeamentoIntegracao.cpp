/*
 * Converts back-office product fields (unit, CFOP and CST, tax code, scale flag) into the
 * checkout's values, and a sale's discount and payments into the amounts the back office stores.
 * Inputs not listed fall to a default value rather than failing.
 */
#include "integration/MapeamentoIntegracao.h"

#include "Util/Biblioteca.h"

#include <cmath>

namespace MapeamentoIntegracao {

int UnidadeProduto(const QString& unidade) {
    // Case and surrounding spaces are ignored; any unit not listed below, such as "DZ", also gives
    // 2.
    const QString u = unidade.trimmed().toUpper();
    if (u.size() <= 1 || u == "UN")
        return 2;
    if (u == "KG" || u == "LT")
        return 1;
    if (u == "MT")
        return 3;
    if (u == "PC")
        return 6;
    if (u == "CX")
        return 7;
    return 2;
}

QPair<QString, QString> CfopCst(const QString& cfopv, const QString& cst, const QString& regime) {
    const QString cfop = cfopv.trimmed();
    // Only "5401" is rewritten; any other CFOP is left-padded to four digits ("102" becomes
    // "0102") and its CST cut to three characters.
    if (cfop == "5401")
        return {"5405", regime.trimmed() == "3" ? "060" : "500"};
    return {cfop.rightJustified(4, '0'), cst.trimmed().left(3)};
}

double AliquotaIcms(const QString& tecf, double aliquota) {
    const QString t = tecf.trimmed();
    if (t == "01")
        return 7;
    if (t == "02")
        return 12;
    if (t == "03")
        return aliquota;
    if (t == "04")
        return 25;
    if (t == "05")
        return 30;
    return 0;
}

int CodigoBalanca(const QString& balanca, const QString& codigo) {
    if (balanca.trimmed() != "1")
        return 0;
    bool ok = false;
    // A code "1234567890123" gives 12345678; a start that is not a number gives 0.
    const int valor = codigo.trimmed().left(8).toInt(&ok);
    return ok ? valor : 0;
}

QList<double> RateiaDesconto(const QList<double>& totaisItens, double totalProdutos, double desconto) {
    QList<double> partes;
    double resto = desconto;
    for (int i = 0; i < totaisItens.size(); ++i) {
        if (i == totaisItens.size() - 1) {
            // The last item takes what remains, rounded to 4 decimals: items 30 and 70 of 100 with
            // a discount of 5 give 1.50, then 5 − 1.50 = 3.50. An empty list gives no shares.
            partes << std::round(resto * 10000) / 10000;
            break;
        }
        double parte = 0;
        // Each share is the item's fraction of the products' total times the discount; a zero
        // discount or total gives 0.
        if (desconto != 0 && totalProdutos != 0)
            parte = TruncaDecimais(2, totaisItens[i] / totalProdutos * 100 * (desconto / 100));
        if (!std::isfinite(parte))
            parte = 0;
        partes << parte;
        resto -= parte;
    }
    return partes;
}

double ValorPagamento(const QString& descricaoTipo, double valor, double troco) {
    return descricaoTipo.toUpper().contains("DINHEIRO") ? valor - troco : valor;
}

} // namespace MapeamentoIntegracao
