#pragma once

#include "persistence/TController.h"
#include "persistence/TVornORM.h"

// The operations every entity controller shares. C is the controller class
// (with its qualified name in C::Nome), VO its value object; a controller hides
// an operation by declaring its own, and the dispatcher then calls that one.
template <class C, class VO> class ControllerEntidade {
public:
    // The rows into the controller's grid; nothing is read when no screen has set one.
    static void Consulta(const Filtro& filtro, const QString& pagina, bool completa) {
        QStandardItemModel* dataset = GetDataSet();
        if (!dataset)
            return;
        ListaVO<VO> lista = TVornORM::ConsultarLista<VO>(filtro, pagina, completa);
        CopiaListaParaDataSet(lista, *dataset);
    }
    static ListaVO<VO> ConsultaLista(const Filtro& filtro) {
        return TVornORM::ConsultarLista<VO>(filtro, "-1", true);
    }
    static std::unique_ptr<VO> ConsultaObjeto(const Filtro& filtro) {
        return TVornORM::ConsultarObjeto<VO>(filtro, true);
    }
    // The new key; the new row lands in the grid.
    static int Insere(const VO& objeto) {
        const int chave = TVornORM::Inserir(objeto);
        Consulta(Filtro::Igual("ID", chave), "0", false);
        return chave;
    }
    static bool Altera(const VO& objeto) { return TVornORM::Alterar(objeto); }
    static bool Exclui(int id) {
        VO objeto;
        objeto.Id = id;
        const bool resultado = TVornORM::Excluir(objeto);
        TController::TratarRetorno(resultado);
        return resultado;
    }
    static QStandardItemModel* GetDataSet() { return ::GetDataSet(C::Nome); }
    static void SetDataSet(QStandardItemModel* dataset) { ::SetDataSet(C::Nome, dataset); }

protected:
    enum Operacoes {
        Lista = 1,
        Objeto = 2,
        Leitura = 3,
        Insercao = 4,
        Alteracao = 8,
        Exclusao = 16,
        Todas = 31
    };

    // The descriptor with the shared operations the controller offers.
    static DescritorController Comuns(int operacoes = Todas) {
        namespace P = ParametroController;
        DescritorController d{C::Nome, {}};
        if (operacoes & Lista) {
            d.metodos["Consulta"] = [](const QVariantList& p) {
                C::Consulta(P::ComoFiltro(p, 0), P::ComoTexto(p, 1), P::ComoBooleano(p, 2));
                return RetornoController{};
            };
            d.metodos["ConsultaLista"] = [](const QVariantList& p) {
                return RetornoLista(C::ConsultaLista(P::ComoFiltro(p, 0)));
            };
        }
        if (operacoes & Objeto) {
            d.metodos["ConsultaObjeto"] = [](const QVariantList& p) {
                return RetornoController{C::ConsultaObjeto(P::ComoFiltro(p, 0)), nullptr, std::nullopt};
            };
        }
        if (operacoes & Insercao)
            d.metodos["Insere"] = [](const QVariantList& p) {
                C::Insere(P::Como<VO>(p, 0));
                return RetornoController{};
            };
        if (operacoes & Alteracao)
            d.metodos["Altera"] = [](const QVariantList& p) {
                return RetornoController{nullptr, nullptr, C::Altera(P::Como<VO>(p, 0))};
            };
        if (operacoes & Exclusao)
            d.metodos["Exclui"] = [](const QVariantList& p) {
                return RetornoController{nullptr, nullptr, C::Exclui(P::ComoInteiro(p, 0))};
            };
        return d;
    }

    static RetornoController RetornoLista(ListaVO<VO>&& lista) {
        auto geral = std::make_unique<ListaVO<TVO>>();
        for (auto& item : lista.Extrai())
            geral->Adiciona(std::move(item));
        RetornoController r;
        r.lista = std::move(geral);
        return r;
    }
};
