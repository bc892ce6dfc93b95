#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TNfeCabecalhoVO.h"

// Sales: the header, its items with their taxes and the stock they move.
class TVendaController : public ControllerEntidade<TVendaController, TNfeCabecalhoVO> {
public:
    static constexpr const char* Nome = "VendaController.TVendaController";

    // The header (or item) of the filter as stored, with its related objects; null when none.
    static std::unique_ptr<TNfeCabecalhoVO> VendaCabecalho(const Filtro& filtro);
    static std::unique_ptr<TNfeDetalheVO> VendaDetalhe(const Filtro& filtro);

    // Stores a new header (and its recipient when it has a CPF or CNPJ) and
    // answers it as stored.
    static std::unique_ptr<TNfeCabecalhoVO> Insere(const TNfeCabecalhoVO& venda);
    // Stores an item with its ICMS row and takes its quantity from the stock, all
    // or nothing, and answers it as stored.
    static std::unique_ptr<TNfeDetalheVO> InsereItem(const TNfeDetalheVO& item);
    // Updates the header and writes its recipient; the result is the recipient's write.
    static bool Altera(const TNfeCabecalhoVO& venda);
    // Updates the header and its items and marks every payment line reversed ("S").
    static bool CancelaVenda(const TNfeCabecalhoVO& venda);
    // Deletes item `numeroItem` of the session's sale with its tax and product rows.
    static bool CancelaItemVenda(int numeroItem);

    static DescritorController Descritor();
};
