#pragma once

#include "fiscal/CFeVenda.h"

#include <QString>

class CFe;
class TNfeCabecalhoVO;

// What the fiscal issue reads from and writes to the stored sale and the session.
namespace VendaFiscal {

// The session's sale; null when there is none.
TNfeCabecalhoVO* VendaAtual();
int Id(const TNfeCabecalhoVO& venda);
QString Npv(const TNfeCabecalhoVO& venda);

// The logged operator (ID and login) into the CF-e data.
void DadosOperador(DadosCFeVenda& dados);
// Fills the CF-e from the stored sale (see MontaCFeVenda) on the local connection.
void MontaCFe(CFe& cfe, const TNfeCabecalhoVO& venda, const DadosCFeVenda& dados);

// Records an issued CF-e in the sale's own row (number, key, status 3, operator, series,
// recipient) and in its receivables, all in one transaction. Throws with the reason.
void RegistraCFe(TNfeCabecalhoVO& venda, const CFe& cfe, const QString& serie);

// Reloads the session's main objects and answers the checkout's name.
QString RecarregaSessao();
// The window colour of the checkout configuration (COR_JANELAS_INTERNAS).
QString CorJanelas();

} // namespace VendaFiscal
