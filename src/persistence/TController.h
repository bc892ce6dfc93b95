#pragma once

#include "persistence/Filtro.h"
#include "persistence/TVO.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStandardItemModel>
#include <optional>

Q_DECLARE_METATYPE(TVO*)
Q_DECLARE_METATYPE(ListaVOBase*)

// What a controller method answers: an object, a list or a boolean.
struct RetornoController {
    std::unique_ptr<TVO> objeto;
    std::unique_ptr<ListaVO<TVO>> lista;
    std::optional<bool> booleano;
};

// A controller reached by name: "NfceOperadorController.TNfceOperadorController".
// Parameters arrive as QVariants: text, numbers, a Filtro, a TVO* or a ListaVOBase*.
struct DescritorController {
    using Metodo = std::function<RetornoController(const QVariantList&)>;
    QString nome;
    QMap<QString, Metodo> metodos;
};

// The controllers this program has; null for an unknown name.
const DescritorController* ControllerPorNome(const QString& nome);

// Results of the last call and the grids the controllers fill.
struct EstadoDespacho {
    std::unique_ptr<TVO> objeto;
    std::unique_ptr<ListaVO<TVO>> lista;
    bool booleano = false;
    QString controllerAtual;
    QHash<QString, QPointer<QStandardItemModel>> datasets;
};

// Calls controller methods by name: in this process (two tiers) or through the
// application server over HTTP (three tiers), as the session's Camadas says.
// Errors are shown in the "Erro do sistema" box and give an empty result.
class TController {
public:
    // tipoRetorno: "Objeto", "Lista" or "Boolean"; verbo: "GET", "POST", "PUT" or "DELETE".
    static void ExecutarMetodo(const QString& classe, const QString& metodo, const QString& tipoRetorno,
                               const QString& verbo, const QVariantList& parametros);
    static ListaVO<TVO> BuscarLista(const QString& classe, const QString& metodo, const QString& verbo,
                                    const QVariantList& parametros);
    static std::unique_ptr<TVO> BuscarObjeto(const QString& classe, const QString& metodo,
                                             const QString& verbo, const QVariantList& parametros);
    // Full path of the file written under PastaPrograma + "Temp/"; empty on error.
    static QString BuscarArquivo(const QString& classe, const QString& metodo, const QString& verbo,
                                 const QVariantList& parametros);
    static void TratarRetorno(bool valor);
    // True when an HTTP GET of the session's Url succeeds.
    static bool ServidorAtivo();

    template <class T>
    static std::unique_ptr<T> BuscarObjeto(const QString& classe, const QString& metodo, const QString& verbo,
                                           const QVariantList& parametros) {
        std::unique_ptr<TVO> objeto = BuscarObjeto(classe, metodo, verbo, parametros);
        return std::unique_ptr<T>(dynamic_cast<T*>(objeto.get()) ? static_cast<T*>(objeto.release())
                                                                 : nullptr);
    }

    // The result slots of the last ExecutarMetodo.
    static TVO* ObjetoRetorno();
    static std::unique_ptr<TVO> TomaObjetoRetorno();
    static bool BooleanoRetorno();

    // The list of a three-tier "Lista" answer goes to the controller's grid.
    static void TratarListaRetorno(const QString& classe, ListaVO<TVO>& lista);

    // A parameter holding an object, for the parameter lists above.
    static QVariant Parametro(TVO& objeto) { return QVariant::fromValue(&objeto); }
    static QVariant Parametro(ListaVOBase& lista) { return QVariant::fromValue(&lista); }
};

// The grid of a controller (by its qualified name) and the copy of a list into it:
// one row per object; each key or column fills the field (header text) of the same
// name, a display column fills its field from the related object it names.
QStandardItemModel* GetDataSet(const QString& controller);
void SetDataSet(const QString& controller, QStandardItemModel* dataset);
void CopiaListaParaDataSet(const ListaVOBase& lista, QStandardItemModel& dataset);

// Reading controller parameters; a missing or wrong parameter raises a clear error.
namespace ParametroController {
Filtro ComoFiltro(const QVariantList& p, int indice);
QString ComoTexto(const QVariantList& p, int indice);
int ComoInteiro(const QVariantList& p, int indice);
double ComoDecimal(const QVariantList& p, int indice);
bool ComoBooleano(const QVariantList& p, int indice);
TVO& ComoObjeto(const QVariantList& p, int indice);
ListaVOBase& ComoLista(const QVariantList& p, int indice);
template <class T> T& Como(const QVariantList& p, int indice) {
    T* objeto = dynamic_cast<T*>(&ComoObjeto(p, indice));
    if (!objeto)
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " de classe inesperada");
    return *objeto;
}
} // namespace ParametroController
