#pragma once

#include <QString>

// The program-wide settings record, filled at start and by ConfiguracoesdoSistema.
class TParametrosSistema {
public:
    QString TiposPagamentoDAV;
};
