/*
 * Dispatches controller calls either in this process, through the descriptor catalogue, or over
 * HTTP to an application server when the session uses three tiers. Each public entry point runs
 * inside Protegido, which records the current controller and turns any exception into the "Erro do
 * sistema" dialog plus a fallback value. Results read later (object, boolean and the grid model of
 * each controller) live in the session's EstadoDespacho, so ExecutarMetodo must run before
 * ObjetoRetorno, TomaObjetoRetorno or BooleanoRetorno. Lists reach a grid by matching header text
 * to column names.
 */
#include "persistence/TController.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "persistence/TSessaoUsuario.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Dispatch failures use their own type, which Protegido still catches as a std::exception.
class ErroDespacho : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State is kept per session, so every function here reads and writes the same EstadoDespacho.
EstadoDespacho& Estado() {
    return GetSessao().Despacho;
}

void MostraErro(const QString& mensagem) {
    JanelaPergunta janela;
    janela.titulo = "Erro do sistema";
    janela.mensagem = "Ocorreu um erro durante a execução do método. Informe a mensagem ao Administrador do "
                      "sistema.\n\n" +
                      mensagem;
    janela.textoOk = "&Ok";
    janela.cancelarVisivel = false;
    janela.tituloVermelho = true;
    GetInteracao().ExibePergunta(janela);
}

// --- two tiers ---

RetornoController ChamaLocal(const QString& classe, const QString& metodo, const QVariantList& parametros) {
    // Two tiers: resolves the lambda registered for this class and method; an unknown class or
    // method raises, and Protegido then shows the message.
    const DescritorController* controller = ControllerPorNome(classe);
    if (!controller)
        throw ErroDespacho(("Controller não encontrado: " + classe).toStdString());
    const auto encontrado = controller->metodos.find(metodo);
    if (encontrado == controller->metodos.end())
        throw ErroDespacho(("Método não encontrado: " + classe + "." + metodo).toStdString());
    // Runs the controller method synchronously in this process.
    return encontrado.value()(parametros);
}

// --- three tiers ---

QString TextoDoParametro(const QVariant& parametro) {
    // A filter travels as its SQL text with values inlined, because the URL carries only text; an
    // object pointer gives empty text and is then left out.
    if (parametro.metaType() == QMetaType::fromType<Filtro>())
        return parametro.value<Filtro>().TextoLiteral();
    if (parametro.metaType() == QMetaType::fromType<TVO*>())
        return {};
    return parametro.toString();
}

QString SegmentoParametros(const QVariantList& parametros) {
    QStringList partes;
    for (const QVariant& parametro : parametros) {
        QString texto = TextoDoParametro(parametro);
        // "%" becomes "*" and double quotes get a backslash. Example: {Filtro("NOME LIKE ?",
        // {"A%"}), "0", true} gives NOME LIKE 'A*'|0|true.
        texto.replace('%', '*').replace('"', "\\\"");
        // Empty parameters leave no segment, so the number of segments can be smaller than the
        // number of parameters.
        if (!texto.isEmpty())
            partes << texto;
    }
    return partes.join('|');
}

QByteArray CorpoJSON(const QVariantList& parametros) {
    // For POST and PUT only the first parameter is sent, as the JSON body, and it must be an
    // object pointer.
    if (parametros.isEmpty() || parametros[0].metaType() != QMetaType::fromType<TVO*>())
        throw ErroDespacho("O primeiro parâmetro de POST e PUT deve ser um objeto");
    return ToJSONString(parametros[0].value<TVO*>()).toUtf8();
}

QNetworkReply* Envia(QNetworkAccessManager& http, const QString& verbo, const QUrl& url,
                     const QByteArray& corpo) {
    QNetworkRequest pedido(url);
    // GET and DELETE are sent without a body or a content type.
    if (verbo == "GET")
        return http.get(pedido);
    if (verbo == "DELETE")
        return http.deleteResource(pedido);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
    if (verbo == "POST")
        return http.post(pedido, corpo);
    if (verbo == "PUT")
        return http.put(pedido, corpo);
    // Any verb other than these four raises before anything is sent.
    throw ErroDespacho(("Verbo HTTP desconhecido: " + verbo).toStdString());
}

QByteArray Aguarda(QNetworkReply* resposta) {
    // The unique_ptr deletes the reply on every path out, including the throws below.
    std::unique_ptr<QNetworkReply> dono(resposta);
    QEventLoop laco;
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    // Allows 60 seconds; abort makes the reply emit finished, which ends the loop, and the reply
    // then reports an error that is raised below.
    QTimer::singleShot(60000, &laco, [resposta] { resposta->abort(); });
    // A reply that has already finished will not emit finished again, so the loop runs only while
    // the reply is still pending.
    if (!resposta->isFinished())
        laco.exec();
    if (resposta->error() != QNetworkReply::NoError)
        throw ErroDespacho(resposta->errorString().toStdString());
    return resposta->readAll();
}

// The result array of an answer; raises the server's message on "ERRO".
QJsonArray ArrayResultado(const QByteArray& corpo) {
    const QJsonDocument documento = QJsonDocument::fromJson(corpo);
    const QJsonObject raiz = documento.object();
    // The answer must be a JSON object whose first member holds an array; an empty or malformed
    // answer raises.
    if (raiz.isEmpty() || !raiz.begin().value().isArray())
        throw ErroDespacho("Resposta inválida do servidor de aplicação");
    // The result is the first element of that array, itself an array.
    const QJsonArray resultado = raiz.begin().value().toArray().at(0).toArray();
    // Server-side failures arrive as ["ERRO", message] and are raised with the server's message.
    if (resultado.at(0).toString() == "ERRO")
        throw ErroDespacho(resultado.at(1).toString().toStdString());
    return resultado;
}

QJsonArray ChamaServidor(const QString& classe, const QString& metodo, const QString& tipo,
                         const QString& verbo, const QVariantList& parametros) {
    TSessaoUsuario& sessao = GetSessao();
    // The address is built as server URL, session id, class, method and return type, each followed
    // by "/".
    QString endereco = sessao.Url() + sessao.IdSessao + "/" + classe + "/" + metodo + "/" + tipo + "/";
    QByteArray corpo;
    // Other verbs add the joined parameters to the path, percent-encoded except for "|" and "*",
    // so the server still sees the separators and the wildcard.
    if (verbo == "POST" || verbo == "PUT")
        corpo = CorpoJSON(parametros);
    else
        endereco += QString::fromLatin1(QUrl::toPercentEncoding(SegmentoParametros(parametros), "|*"));
    const QUrl url(endereco);
    if (!url.isValid())
        throw ErroDespacho(("Endereço inválido: " + endereco).toStdString());
    // Blocks the caller until the answer arrives or the timeout fires, while Aguarda's event loop
    // keeps processing events.
    return ArrayResultado(Aguarda(Envia(sessao.Http(), verbo, url, corpo)));
}

ListaVO<TVO> ListaDoJSON(const QJsonArray& resultado) {
    ListaVO<TVO> lista;
    // Items that JSONToObject does not turn into an object are left out of the list.
    for (const QJsonValue& item : resultado)
        if (auto objeto = TJSonVO::JSONToObject(item))
            lista.Adiciona(std::move(objeto));
    return lista;
}

QString GravaArquivo(const QJsonArray& resultado) {
    // A "RESPOSTA" marker in place of the contents means no file came back, and the path returned
    // is empty.
    if (resultado.at(0).toString() == "RESPOSTA")
        return {};
    QByteArray bytes;
    // The contents arrive as comma-separated byte values, so "72,105" gives two bytes; any piece
    // that is not a number or lies outside 0..255 raises.
    for (const QString& valor : resultado.at(0).toString().split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int byte = valor.trimmed().toInt(&ok);
        if (!ok || byte < 0 || byte > 255)
            throw ErroDespacho("Conteúdo de arquivo inválido na resposta");
        bytes.append(static_cast<char>(byte));
    }
    // Only the file's own name is used, so an answer cannot write outside Temp.
    const QString nome = QFileInfo(resultado.at(1).toString()).fileName();
    if (nome.isEmpty() || nome == "." || nome == "..")
        throw ErroDespacho("Nome de arquivo inválido na resposta");
    // mkpath creates the Temp folder when it is missing, and WriteOnly overwrites an existing file
    // of the same name.
    const QString pasta = PastaPrograma() + "Temp/";
    QDir().mkpath(pasta);
    QFile arquivo(pasta + nome);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        throw ErroDespacho(("Não foi possível gravar " + arquivo.fileName()).toStdString());
    return arquivo.fileName();
}

bool Remoto() {
    // Three tiers means calls go to the application server; any other value runs the controllers
    // in this process.
    return GetSessao().Camadas == 3;
}

// Runs `chamada`; an error goes to the "Erro do sistema" box and `falha` is returned.
template <class R, class F> R Protegido(const QString& classe, F chamada, R falha) {
    // The controller is recorded before the call, so it is set even when the call throws.
    Estado().controllerAtual = classe;
    try {
        return chamada();
    } catch (const std::exception& erro) {
        // Only std::exception is caught; its message is read as UTF-8 and shown in the error box.
        MostraErro(QString::fromUtf8(erro.what()));
    }
    return falha;
}

} // namespace

void TController::ExecutarMetodo(const QString& classe, const QString& metodo, const QString& tipoRetorno,
                                 const QString& verbo, const QVariantList& parametros) {
    EstadoDespacho& estado = Estado();
    // Earlier results are cleared first, so a failed call leaves no object or list from a previous
    // call; the boolean is not reset and keeps its last value.
    estado.objeto.reset();
    estado.lista.reset();
    Protegido<bool>(
        classe,
        [&] {
            if (!Remoto()) {
                // The local list result is not copied here; list methods such as Consulta fill the
                // grid themselves.
                RetornoController r = ChamaLocal(classe, metodo, parametros);
                estado.objeto = std::move(r.objeto);
                // Only methods that return a boolean overwrite the stored one.
                if (r.booleano)
                    estado.booleano = *r.booleano;
                return true;
            }
            const QJsonArray resultado = ChamaServidor(classe, metodo, tipoRetorno, verbo, parametros);
            // Remote results are read according to the requested return type; for "Boolean" the
            // flag is true only when the result array is exactly [true], and any other type leaves
            // the state unchanged.
            if (tipoRetorno == "Objeto")
                estado.objeto = TJSonVO::JSONToObject(resultado.at(0));
            else if (tipoRetorno == "Lista") {
                ListaVO<TVO> lista = ListaDoJSON(resultado);
                // A remote list goes into the controller's grid, if one is set, and is then
                // emptied.
                TratarListaRetorno(classe, lista);
            } else if (tipoRetorno == "Boolean")
                estado.booleano = QJsonDocument(resultado).toJson(QJsonDocument::Compact) == "[true]";
            return true;
        },
        false);
}

ListaVO<TVO> TController::BuscarLista(const QString& classe, const QString& metodo, const QString& verbo,
                                      const QVariantList& parametros) {
    return Protegido<ListaVO<TVO>>(
        classe,
        [&] {
            if (Remoto())
                return ListaDoJSON(ChamaServidor(classe, metodo, "Lista", verbo, parametros));
            RetornoController r = ChamaLocal(classe, metodo, parametros);
            // A local method that returns no list gives an empty list.
            return r.lista ? std::move(*r.lista) : ListaVO<TVO>();
        },
        ListaVO<TVO>());
}

std::unique_ptr<TVO> TController::BuscarObjeto(const QString& classe, const QString& metodo,
                                               const QString& verbo, const QVariantList& parametros) {
    return Protegido<std::unique_ptr<TVO>>(
        classe,
        [&] {
            if (Remoto())
                return TJSonVO::JSONToObject(
                    ChamaServidor(classe, metodo, "Objeto", verbo, parametros).at(0));
            return ChamaLocal(classe, metodo, parametros).objeto;
        },
        nullptr);
}

QString TController::BuscarArquivo(const QString& classe, const QString& metodo, const QString& verbo,
                                   const QVariantList& parametros) {
    return Protegido<QString>(
        classe,
        [&] {
            // Files come only from the application server; in two tiers this shows the error and
            // returns an empty path.
            if (!Remoto())
                throw ErroDespacho("Arquivos só são obtidos do servidor de aplicação");
            return GravaArquivo(ChamaServidor(classe, metodo, "Arquivo", verbo, parametros));
        },
        QString());
}

void TController::TratarRetorno(bool valor) {
    Estado().booleano = valor;
}

bool TController::ServidorAtivo() {
    try {
        TSessaoUsuario& sessao = GetSessao();
        // Any answer to the server URL without a network error within the 60-second limit counts
        // as active; the body is ignored.
        Aguarda(sessao.Http().get(QNetworkRequest(QUrl(sessao.Url()))));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TVO* TController::ObjetoRetorno() {
    return Estado().objeto.get();
}
std::unique_ptr<TVO> TController::TomaObjetoRetorno() {
    // Hands ownership over, so ObjetoRetorno returns null after this call.
    return std::move(Estado().objeto);
}
bool TController::BooleanoRetorno() {
    return Estado().booleano;
}

void TController::TratarListaRetorno(const QString& classe, ListaVO<TVO>& lista) {
    if (QStandardItemModel* dataset = GetDataSet(classe))
        CopiaListaParaDataSet(lista, *dataset);
    // Emptied after the copy whether or not a grid is set, which destroys the objects the list
    // owned.
    lista.Limpa();
}

QStandardItemModel* GetDataSet(const QString& controller) {
    // A controller with no registered grid gives null, which callers read as "no grid".
    return Estado().datasets.value(controller);
}

void SetDataSet(const QString& controller, QStandardItemModel* dataset) {
    // Only the pointer is stored and nothing here deletes the model; storing null makes GetDataSet
    // report no grid.
    Estado().datasets[controller] = dataset;
}

namespace {

QVariant ValorExibido(TVO& objeto, const Propriedade& p) {
    if (!p.Exibicao())
        return p.le(objeto);
    // "Cliente.Nome" gives the related object "Cliente" and the property "Nome"; section(1) keeps
    // everything after the first dot.
    const QString relacionado = p.nomeQualificado.section('.', 0, 0);
    const QString propriedade = p.nomeQualificado.section('.', 1);
    const Associacao* a = objeto.GetMapa().AssociacaoPorNome(relacionado);
    // Only a one-to-one relation can supply a shown value; otherwise the cell stays empty.
    if (!a || a->muitos)
        return {};
    TVO& outro = a->objeto(objeto);
    const Propriedade* origem = outro.GetMapa().PorNome(propriedade);
    return origem ? origem->le(outro) : QVariant();
}

} // namespace

void CopiaListaParaDataSet(const ListaVOBase& lista, QStandardItemModel& dataset) {
    QHash<QString, int> campos;
    // Columns are found by header text, so a model's headers must equal the mapped column names
    // for cells to be filled.
    for (int c = 0; c < dataset.columnCount(); ++c)
        campos.insert(dataset.headerData(c, Qt::Horizontal).toString(), c);
    for (qsizetype i = 0; i < lista.Quantidade(); ++i) {
        TVO& objeto = lista.ItemVO(i);
        // Rows are appended after any existing ones; the model is not cleared here.
        const int linha = dataset.rowCount();
        dataset.insertRow(linha);
        for (const Propriedade& p : objeto.GetMapa().propriedades) {
            // Skips properties with no display place, except the key, which is always copied.
            if (!p.chave && !p.coluna.LocalDisplay)
                continue; // hidden: passwords and transient marks
            const auto campo = campos.find(p.coluna.Name);
            // A property with no matching model column is skipped.
            if (campo != campos.end())
                dataset.setData(dataset.index(linha, campo.value()), ValorExibido(objeto, p));
        }
    }
}

namespace ParametroController {

namespace {
const QVariant& Le(const QVariantList& p, int indice) {
    // The index counts from zero but the message counts from one: a missing index 0 is reported as
    // "Parâmetro 1".
    if (indice >= p.size())
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " não informado");
    return p[indice];
}
} // namespace

Filtro ComoFiltro(const QVariantList& p, int indice) {
    const QVariant& v = Le(p, indice);
    // Plain text becomes a filter with no bound values.
    return v.metaType() == QMetaType::fromType<Filtro>() ? v.value<Filtro>() : Filtro(v.toString());
}

QString ComoTexto(const QVariantList& p, int indice) {
    return Le(p, indice).toString();
}

int ComoInteiro(const QVariantList& p, int indice) {
    bool ok = false;
    // A value toInt cannot convert, such as the text "12a", raises invalid_argument.
    const int valor = Le(p, indice).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " não é um número inteiro");
    return valor;
}

double ComoDecimal(const QVariantList& p, int indice) {
    bool ok = false;
    const double valor = Le(p, indice).toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " não é um número");
    return valor;
}

bool ComoBooleano(const QVariantList& p, int indice) {
    const QVariant& v = Le(p, indice);
    // Text counts as true only when it reads "true" in any case, so "1" or "sim" is false; other
    // types use QVariant's own bool conversion.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare("true", Qt::CaseInsensitive) == 0;
    return v.toBool();
}

TVO& ComoObjeto(const QVariantList& p, int indice) {
    const QVariant& v = Le(p, indice);
    // Only a value stored as TVO* is accepted; a null pointer raises like any other value.
    TVO* objeto = v.metaType() == QMetaType::fromType<TVO*>() ? v.value<TVO*>() : nullptr;
    if (!objeto)
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " não é um objeto");
    return *objeto;
}

ListaVOBase& ComoLista(const QVariantList& p, int indice) {
    const QVariant& v = Le(p, indice);
    ListaVOBase* lista =
        v.metaType() == QMetaType::fromType<ListaVOBase*>() ? v.value<ListaVOBase*>() : nullptr;
    if (!lista)
        throw std::invalid_argument("Parâmetro " + std::to_string(indice + 1) + " não é uma lista");
    return *lista;
}

} // namespace ParametroController
