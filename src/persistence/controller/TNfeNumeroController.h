#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfeNumeroVO.h"

// Document numbers.
class TNfeNumeroController : public ControllerEntidade<TNfeNumeroController, TNfeNumeroVO> {
public:
    static constexpr const char* Nome = "NfeNumeroController.TNfeNumeroController";

    // Reserves the next document number and answers the numbering row holding
    // it. The first call creates the row (series "001", number 1, company 1);
    // later calls advance it in one statement, so two checkouts never get the
    // same number. The filter is not used.
    static std::unique_ptr<TNfeNumeroVO> ConsultaObjeto(const Filtro& filtro);

    static DescritorController Descritor() { return Comuns(Leitura); }
};
