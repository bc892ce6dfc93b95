#pragma once

#include <QSqlDatabase>
#include <QString>

class CFe;
class TNfeCabecalhoVO;

// What the CF-e of a sale takes besides the sale itself.
struct DadosCFeVenda {
    QString REGIME; // "1" Simples Nacional, "3" regime normal, anything else keeps the CF-e's
    int NumeroCaixa = 0;
    int IdOperador = 0;
    QString LoginOperador;
    QString ObservacaoVenda;
    QString TelefoneSuporte;
};

// Fills a CF-e already started by SAT::InicializaCFe with the stored sale: buyer, delivery,
// items with their taxes from PRODUTO, totals, payments by their types' descriptions and
// the complementary note. Product and payment type rows are read from `banco`.
void MontaCFeVenda(CFe& cfe, const TNfeCabecalhoVO& venda, const DadosCFeVenda& dados, QSqlDatabase banco);

// Payment code by the payment type's description (capitals; the first match wins).
int CodigoMeioPagamento(const QString& descricao);
// CSOSN of the Simples Nacional from the product's CST read as an integer.
int CSOSNDoCST(int cst);
// The ICMS CST (two digits) the Simples Nacional also sets for this CST, or empty.
QString CSTSimplesNacional(int cst);
// cEAN: the GTIN when it has 8 characters or more and its check digit is right.
QString CEANDoGTIN(const QString& gtin);
