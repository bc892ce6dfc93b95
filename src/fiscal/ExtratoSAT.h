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

// Characters per line of the printer that prints the receipt, in its normal and in its
// condensed font.
struct Colunas {
    int normal = 48;
    int condensada = 64;
};
// The widths of the printer the receipt goes to with this configuration: the receipt printer
// for ESC/POS, else the drawing the report form is made of.
Colunas ColunasDoExtrato(const ConfiguracaoExtrato& config);

// Tagged receipt text.
QString Texto(const CFe& cfe, const ConfiguracaoExtrato& config, Colunas colunas, bool resumido);
QString TextoCancelamento(const CFe& venda, const CFeCanc& cancelamento, Colunas colunas);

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
