#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TFinLancamentoReceberVO.h"

class TFinLancamentoReceberController
    : public ControllerEntidade<TFinLancamentoReceberController, TFinLancamentoReceberVO> {
public:
    static constexpr const char* Nome = "FinLancamentoReceberController.TFinLancamentoReceberController";
    static DescritorController Descritor() { return Comuns(Todas); }
};
