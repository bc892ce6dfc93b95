#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfeFormaPagamentoVO.h"

// Payment lines of a sale.
class TNfeFormaPagamentoController
    : public ControllerEntidade<TNfeFormaPagamentoController, TNfeFormaPagamentoVO> {
public:
    static constexpr const char* Nome = "NfeFormaPagamentoController.TNfeFormaPagamentoController";

    // Inserts every payment line in list order, all or none.
    static bool InsereLista(const ListaVOBase& lista);

    static DescritorController Descritor() {
        DescritorController d = Comuns(Lista | Insercao | Alteracao | Exclusao);
        d.metodos["InsereLista"] = [](const QVariantList& p) {
            return RetornoController{nullptr, nullptr, InsereLista(ParametroController::ComoLista(p, 0))};
        };
        return d;
    }
};
