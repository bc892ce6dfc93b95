#pragma once

#include "fiscal/ConfiguracaoFiscal.h"

#include <QString>

class CFe;
class CFeCanc;
namespace Relatorio {
class Documento;
}

// The CF-e receipt ("extrato"): tagged text for the thermal printer (ESC/POS form) or a
// report of the same lines for a printer queue, a PDF or the preview (report form).
namespace ExtratoSAT {

// Tagged receipt text; `colunas` is the printer's normal-font width.
QString Texto(const CFe& cfe, const ConfiguracaoExtrato& config, int colunas, bool resumido);
QString TextoCancelamento(const CFe& venda, const CFeCanc& cancelamento, int colunas);

// The report form of a receipt text, one continuous page as wide as the paper.
Relatorio::Documento Documento(const QString& texto, const ConfiguracaoExtrato& config);

// The key of a CF-e in blocks of four digits.
QString ChaveEmBlocos(const QString& chave);

} // namespace ExtratoSAT

// A tagged receipt text (CF-e or DANFE NFC-e) to ACBrPosPrinter1 when ESCPOS, else through
// the report engine (preview when MostraPreview, else the printer queue).
void EnviaExtrato(const QString& texto, const ConfiguracaoExtrato& config);

// Print through ACBrPosPrinter1 when ESCPOS, else through the report engine (preview when
// MostraPreview, else the printer queue). Printer failures throw with a message for the operator.
void ImprimirExtrato(const CFe& cfe, const ConfiguracaoExtrato& config);
void ImprimirExtratoResumido(const CFe& cfe, const ConfiguracaoExtrato& config);
void ImprimirExtratoCancelamento(const CFe& venda, const CFeCanc& cancelamento,
                                 const ConfiguracaoExtrato& config);
