#pragma once

#include "fiscal/CFeVenda.h"

#include <QList>
#include <QString>
#include <memory>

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
// recipient) and in its receivables, and drops the sale's open device sessions, all in one
// transaction. Throws with the reason.
void RegistraCFe(TNfeCabecalhoVO& venda, const CFe& cfe, const QString& serie);

// The stored sale with its lists; null when there is none with that ID.
std::unique_ptr<TNfeCabecalhoVO> CarregaVenda(int id);
// True when the sale's document is issued (STATUS_NOTA 3).
bool Emitida(int idVenda);

// A sale handed to the device whose answer was not recorded yet (NFCE_SESSAO_FISCAL).
struct SessaoPendente {
    int id = 0;
    int idVenda = 0;
    int sessao = 0;
};
// Written and committed before the device is called: throws when it cannot be stored.
void RegistraSessao(int idVenda, int sessao, const QString& aplicacao);
// The device answered without issuing, or issued nothing in that session.
void DescartaSessao(int idSessaoPendente);
void DescartaSessoesDaVenda(int idVenda, int sessao);
// Oldest first. Throws when they cannot be read.
QList<SessaoPendente> SessoesPendentes();

// Reloads the session's main objects and answers the checkout's name.
QString RecarregaSessao();
// The window colour of the checkout configuration (COR_JANELAS_INTERNAS).
QString CorJanelas();

} // namespace VendaFiscal
