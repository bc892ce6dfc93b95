#pragma once

#include <QList>
#include <QString>

// One line of the totals by payment form: the type, its description and the
// amount of the session's issued sales paid with it.
struct LinhaFormaPagamento {
    int id = 0;
    QString descricao;
    double valor = 0;
};

// The money of a cash session as the closing report and the conference count
// it: supplies (the opening float included), withdrawals and the issued sales
// (STATUS_NOTA 3) by payment form. Cash and cheque lines count without the change
// given back, and they are the money in the drawer.
struct ResumoMovimento {
    double suprimento = 0;
    double sangria = 0;
    double dinheiro = 0; // cash and cheque, change taken off
    double totalVenda = 0;
    QList<LinhaFormaPagamento> formas; // ordered by description

    double SaldoCaixa() const { return dinheiro + suprimento - sangria; }

    // Reads the session's records from the local database. With porDescricao the
    // types are grouped by description only (their id is then 0).
    static ResumoMovimento Calcula(int idMovimento, bool porDescricao = false);
};

// Whether a payment form counts as money in the drawer ("DINHEIRO" or "CHEQUE" in
// its description).
bool FormaDeGaveta(const QString& descricao);
