#pragma once

#include "persistence/ControllerEntidade.h"
#include "persistence/vo/TProdutoVO.h"

// Local products: read and update.
class TProdutoController : public ControllerEntidade<TProdutoController, TProdutoVO> {
public:
    static constexpr const char* Nome = "ProdutoController.TProdutoController";

    // The first product whose scale code (kind 1), GTIN (2), internal code (3) or
    // key (4) is `codigo`; any other kind takes the first product of all.
    static std::unique_ptr<TProdutoVO> ConsultaPorTipo(const QString& codigo, int tipo);
    static std::unique_ptr<TProdutoVO> Produto(const Filtro& filtro) { return ConsultaObjeto(filtro); }

    static DescritorController Descritor() {
        namespace P = ParametroController;
        DescritorController d = Comuns(Leitura | Alteracao);
        d.metodos["ConsultaPorTipo"] = [](const QVariantList& p) {
            return RetornoController{ConsultaPorTipo(P::ComoTexto(p, 0), P::ComoInteiro(p, 1)), nullptr,
                                     std::nullopt};
        };
        d.metodos["Produto"] = [](const QVariantList& p) {
            return RetornoController{Produto(P::ComoFiltro(p, 0)), nullptr, std::nullopt};
        };
        return d;
    }
};
