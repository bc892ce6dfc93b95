/*
 * Splits amounts into installments of whole reais in Currency's four-decimal units, so the
 * rounding is integer arithmetic, and the odd cents land on one installment to keep the sum at the
 * amount.
 */
#include "payment/Parcelas.h"

#include "Util/Biblioteca.h"

namespace {
constexpr std::int64_t UmReal = 10000;

// The nearest whole number of reais to unidades / divisor (four-decimal units), ties to even.
std::int64_t ReaisDivididos(std::int64_t unidades, std::int64_t divisor) {
    const std::int64_t base = divisor * UmReal;
    std::int64_t reais = unidades / base;
    std::int64_t resto = unidades % base;
    // C++ division truncates toward zero, so a negative remainder is moved up to the floor: −2.50
    // reais gives −3 with 0.50 left, then the tie rounds to the even −2.
    if (resto < 0) {
        resto += base;
        --reais;
    }
    // Ties go to the even real: 1234.50 stays 1234, 1235.50 becomes 1236.
    if (2 * resto > base || (2 * resto == base && reais % 2 != 0))
        ++reais;
    return reais;
}

Currency Reais(std::int64_t reais) {
    return Currency::DeUnidades(reais * UmReal);
}
Currency DuasCasas(Currency valor) {
    return ArredondaDecimais(2, valor);
}
} // namespace

Currency ArredondaReais(Currency valor) {
    return Reais(ReaisDivididos(valor.Unidades(), 1));
}

QList<Parcela> GeraParcelas(Currency valor, int quantidade, const QDate& primeiroVencimento) {
    QList<Parcela> parcelas;
    if (quantidade < 1)
        return parcelas;
    // 100.00 in 3 gives 33 each with 1.00 left, so the installments are 34, 33, 33.
    const Currency parte = Reais(ReaisDivididos(valor.Unidades(), quantidade));
    const Currency resto = valor - Currency::DeUnidades(parte.Unidades() * quantidade);
    for (int i = 0; i < quantidade; ++i)
        parcelas.append({i + 1, primeiroVencimento.addMonths(i), i == 0 ? parte + resto : parte});
    return parcelas;
}

void RedistribuiParcelas(QList<Parcela>& parcelas, int linha, Currency novoValor, Currency total) {
    // A row out of range leaves the list unchanged.
    if (linha < 0 || linha >= parcelas.size())
        return;
    Currency mantidas = DuasCasas(novoValor);
    for (int i = 0; i < linha; ++i)
        mantidas += parcelas[i].valor;
    // Four installments of a 100.00 total, the first changed to 20.00: 80.00 remains, 80/3 rounds
    // to 27, and the changed one becomes 20 + (80 − 81) = 19, followed by 27, 27, 27.
    const Currency diferenca = DuasCasas(total) - mantidas;
    if (diferenca < Currency())
        throw ErroParcelamento(QString("O Valor Informado é Inválido!"));
    parcelas[linha].valor = novoValor;
    const int seguintes = int(parcelas.size()) - linha - 1;
    // With the last installment changed there is nothing after it to spread the difference over.
    if (seguintes <= 0)
        return;
    const Currency cada = Reais(ReaisDivididos(diferenca.Unidades(), seguintes));
    parcelas[linha].valor += diferenca - Currency::DeUnidades(cada.Unidades() * seguintes);
    for (int i = linha + 1; i < parcelas.size(); ++i)
        parcelas[i].valor = cada;
}

Currency SomaParcelas(const QList<Parcela>& parcelas) {
    Currency soma;
    for (const Parcela& p : parcelas)
        soma += p.valor;
    return soma;
}
