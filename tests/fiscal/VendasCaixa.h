#pragma once

#include "checkout/VendaComum.h" // first: see there

#include "AmbienteFiscal.h"
#include "checkout/TFCaixa.h"

#include <QDateTime>

// The demo store selling through the SAT emulator, with an open cash session (ID 1) and the
// sale screen idle on it.
class VendasCaixa : public AmbienteFiscal {
protected:
    void SetUp() override;

    // A header row as the list reads it; gives its ID.
    int Linha(const QString& numero, int status, const QString& contingencia, const QDateTime& emissao,
              double total, int cfe = 0, const QString& npv = {});
    // A sale of two pizzas issued through the SAT in cash session `movimento`; gives its ID.
    int VendaEmitida(int movimento = 1);
    int Conta(const QString& sql, const QVariantList& valores = {}) { return Local(sql, valores).toInt(); }

    std::unique_ptr<TFCaixa> caixa;
};
