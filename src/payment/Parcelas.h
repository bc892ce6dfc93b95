#pragma once

#include "Util/Currency.h"

#include <QDate>
#include <QList>
#include <stdexcept>

// One installment of a receivable as the installment screen shows it.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    Currency valor;
};

// An installment plan that cannot be accepted; the text is for the operator.
class ErroParcelamento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit ErroParcelamento(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};

// Whole reais nearest to the amount, ties to the even real.
Currency ArredondaReais(Currency valor);

// `quantidade` installments of `valor`: each the amount divided and rounded to whole
// reais, the remainder on the first; due on the same day of each following month.
QList<Parcela> GeraParcelas(Currency valor, int quantidade, const QDate& primeiroVencimento);

// After installment `linha` (from 0) was changed to `novoValor`: the installments from
// the first to it are kept, the rest of `total` is spread over the following ones in
// whole reais, the odd cents going to the changed one. Throws ErroParcelamento ("O
// Valor Informado é Inválido!") when the kept ones already pass the total.
void RedistribuiParcelas(QList<Parcela>& parcelas, int linha, Currency novoValor, Currency total);

// The sum of the installments.
Currency SomaParcelas(const QList<Parcela>& parcelas);
