#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TFinLancamentoReceberVO.h"

// Receivables: an installment record with its installments.
class TFinLancamentoReceberController
    : public ControllerEntidade<TFinLancamentoReceberController, TFinLancamentoReceberVO> {
public:
    static constexpr const char* Nome = "FinLancamentoReceberController.TFinLancamentoReceberController";

    // Stores the record and every installment of ListaParcelaReceberVO, all or none;
    // the record's key (the record and its installments get their keys too).
    static int Insere(TFinLancamentoReceberVO& lancamento);

    static DescritorController Descritor();
};
