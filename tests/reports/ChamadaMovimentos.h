#pragma once

#include "reports/TQvFast.h"

#include <QString>

// The closed cash sessions list's call: its variables, logo and nine columns
// (700 units wide), frames and grand total on, white background.
inline void ChamadaMovimentos(TQvFast& qv, const QString& arquivo, GradeDados& grade,
                              const QString& logotipo = {}) {
    qv.IniciaRelatorio();
    qv.AddArquivoFR3(arquivo);
    qv.SetGrid(&grade);
    qv.AddVariaveis("EMPRESA", "PADARIA BOM PÃO LTDA");
    qv.AddVariaveis("CNPJ", "12.345.678/0001-95");
    qv.AddVariaveis("TITULO", "RELATÓRIO DE MOVIMENTOS FECHADOS");
    qv.AddVariaveis("DataExtenso", "05 de março de 2026");
    qv.AddVariaveis("msusu", "ana");
    qv.AddImagens("Picture1", logotipo);
    const TQvFast::AlinhamentoCodigo e = TQvFast::Esquerda, c = TQvFast::Centro;
    qv.AddColunas("DATA", 75, e, c, "DATA");
    qv.AddColunas("HORAABERT", 75, e, c, "HORA ABERT");
    qv.AddColunas("OPERADOR", 100, e, c, "OPERADOR");
    qv.AddColunas("DATAFEC", 75, e, c, "DATA FECH");
    qv.AddColunas("HORAFECH", 75, e, c, "HORA FECH");
    qv.AddColunas("SUPRIMENTO", 80, e, c, "SUPRIMENTO");
    qv.AddColunas("SANGRIA", 70, e, c, "SANGRIA");
    qv.AddColunas("VENDA", 80, e, c, "VENDA");
    qv.AddColunas("DIF", 70, e, c, "DIFERENCA");
    qv.SetBordas(true);
    qv.SetShowTotalGeral(true);
    qv.SetBackGroundColor(Qt::white);
}
