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
    // A number that a sale of the counter's series already holds (an issued document
    // takes the device's number, which can run ahead of this counter) is skipped.
    static std::unique_ptr<TNfeNumeroVO> ConsultaObjeto(const Filtro& filtro);

    // Inside a transaction of the local connection already open: advances the counter
    // to the next number no sale of `serie` holds, and answers it.
    static qint64 AvancaNumeroLivre(const QString& serie);
    // True when a sale of `serie` other than `exceto` holds `numero` (9 digits in the row);
    // without `exceto`, also when receivables name that number.
    static bool NumeroEmUso(const QString& serie, qint64 numero, int exceto = 0);

    static DescritorController Descritor() { return Comuns(Leitura); }
};
