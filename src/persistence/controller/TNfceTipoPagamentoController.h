/*
 * Exposes payment types through the entity controller with only the common read operations. It
 * adds a named method that answers the first payment type matching a filter.
 */
#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceTipoPagamentoVO.h"

// Payment types: read only.
class TNfceTipoPagamentoController
    : public ControllerEntidade<TNfceTipoPagamentoController, TNfceTipoPagamentoVO> {
public:
    static constexpr const char* Nome = "NfceTipoPagamentoController.TNfceTipoPagamentoController";

    // The first payment type of the filter, or null.
    static std::unique_ptr<TNfceTipoPagamentoVO> NfceTipoPagamento(const Filtro& filtro) {
        // Passing true also loads the related objects, as the other single-object lookups do.
        return TVornORM::ConsultarObjeto<TNfceTipoPagamentoVO>(filtro, true);
    }

    static DescritorController Descritor() {
        DescritorController d = Comuns(Leitura);
        d.metodos["NfceTipoPagamento"] = [](const QVariantList& p) {
            // The filter is parameter 0, and the payment type, or null, fills the object slot of
            // the reply.
            return RetornoController{NfceTipoPagamento(ParametroController::ComoFiltro(p, 0)), nullptr,
                                     std::nullopt};
        };
        return d;
    }
};
