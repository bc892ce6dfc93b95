#pragma once

#include <QString>

// Whether a sale of `valor` (Brazilian text, "150,00") may go on the account of the
// back-office customer `idCliente`: always for a preferential customer; otherwise
// only for an active one whose limit covers the open receivables plus the sale and
// whose oldest open receivable fell due at most 30 days ago. An unknown customer has
// no limit. Database errors raise ErroBanco; an unreadable amount raises ErroConversao.
bool VerificaLimiteCredito(const QString& idCliente, const QString& valor);
