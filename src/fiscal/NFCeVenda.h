#pragma once

#include "fiscal/ConfiguracaoFiscal.h"
#include "persistence/vo/TEmpresaEnderecoVO.h"
#include "persistence/vo/TEmpresaVO.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class NFe;
class TNfeCabecalhoVO;
class TNfeFormaPagamentoVO;

// What the NFC-e of a sale takes besides the sale itself.
struct DadosNFCeVenda {
    TEmpresaVO Empresa;
    TEmpresaEnderecoVO Endereco; // the company's main address
    QString REGIME, UF, CONFPIS, DESCONTAICMSPIS, CNPJXML, CNPJX;
    QString ContingenciaAtual = QStringLiteral("NAO");
    QString ReenvioEmLote;
    int tpAmb = 2;
    int IdOperador = 0;
    QString LoginOperador, ObservacaoVenda, TelefoneSuporte, VersaoPrograma;
    QDateTime Agora;
    ConfiguracaoIBSCBS IBSCBS;
};

// Fills `nfe` from the stored sale: ide, emit, dest, payments, the apportioned discount and
// surcharge, items with ICMS, PIS/COFINS and IBS/CBS, totals and infCpl. Products are
// read from `local` (PRODUTO, NFCE_TIPO_PAGAMENTO) and `balcao` (TBPRODUTO, TBANP,
// TBALIQUOTASESTADOS). The sale is updated in memory: issue date and time when issued now,
// the items' VALOR_DESCONTO and VALOR_OUTRAS_DESPESAS, the recipient ID 0 without a
// document. Throws std::runtime_error when the sale has no payment.
void MontaNFCeVenda(NFe& nfe, TNfeCabecalhoVO& venda, const DadosNFCeVenda& dados, QSqlDatabase local,
                    QSqlDatabase balcao);

// Part of the payment table of the note: tPag, xPag and the card group by the payment
// type's description (capitals; the first word found wins).
struct PagamentoNFCe {
    QString tPag, xPag;
    bool Cartao = false;
    int tpIntegra = 0; // 0 = no card group
};
PagamentoNFCe ClassificaPagamento(const QString& descricao, const QString& cnpjPagamento);
// tBand by the flag's name, without case; "99" for any other.
QString CodigoBandeira(const QString& bandeira);

// The message of a sale without payment (it aborts the issue).
inline constexpr const char* MensagemSemPagamento =
    "É Necessário Informar a Forma de Pagamento para Finalizar esta Venda...";
