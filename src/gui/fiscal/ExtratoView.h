#pragma once

#include "gui/relatorio/JanelaRelatorio.h"

// The preview of a receipt printed as a report: the report window on the prepared receipt.
class ExtratoView : public JanelaRelatorio {
    Q_OBJECT
public:
    using JanelaRelatorio::JanelaRelatorio;
};
