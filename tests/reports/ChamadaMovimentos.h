#pragma once

#include "cash/TFrmMovimento.h"
#include "reports/TQvFast.h"

#include <QString>

// The closed cash sessions list's report call, with a fixed header.
inline void ChamadaMovimentos(TQvFast& qv, const QString& arquivo, GradeDados& grade,
                              const QString& logotipo = {}) {
    TFrmMovimento::PreparaRelatorio(
        qv, arquivo, grade,
        {"PADARIA BOM PÃO LTDA", "12.345.678/0001-95", "05 de março de 2026", "ana", logotipo});
}
