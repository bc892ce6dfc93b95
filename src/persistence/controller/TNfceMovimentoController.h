#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfceMovimentoVO.h"

// Cash sessions.
class TNfceMovimentoController : public ControllerEntidade<TNfceMovimentoController, TNfceMovimentoVO> {
public:
    static constexpr const char* Nome = "NfceMovimentoController.TNfceMovimentoController";

    // Stores a new cash session and answers it as stored, with its related objects.
    static std::unique_ptr<TNfceMovimentoVO> IniciaMovimento(const TNfceMovimentoVO& movimento);

    static DescritorController Descritor() {
        DescritorController d = Comuns();
        d.metodos["IniciaMovimento"] = [](const QVariantList& p) {
            return RetornoController{IniciaMovimento(ParametroController::Como<TNfceMovimentoVO>(p, 0)),
                                     nullptr, std::nullopt};
        };
        return d;
    }
};
