/*
 * Copies value objects, converts them to and from JSON, and fills them from SQL rows, all driven
 * by each class's Mapeamento. Its property list gives the scalar columns, and its associations
 * give either one related object or a list of children ("muitos"). ToJSON and LeJSON mirror each
 * other: "type" picks the mapping through MapaDaClasse, and "fields" holds values by property
 * name. PreencheObjeto matches result columns to properties by column name. Its values pass
 * through ValorDaColuna, where NULLs, unset dates and unhandled types become an invalid QVariant
 * that leaves the property untouched.
 */
#include "persistence/TVO.h"

#include "config/BancoFirebird.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Single associations are copied recursively and child lists are skipped, which is why Clone
// leaves every list empty.
void CopiaValores(const TVO& origem, TVO& destino) {
    const Mapeamento& mapa = origem.GetMapa();
    for (const Propriedade& p : mapa.propriedades)
        p.grava(destino, p.le(origem));
    for (const Associacao& a : mapa.associacoes)
        if (!a.muitos)
            CopiaValores(a.objeto(const_cast<TVO&>(origem)), a.objeto(destino));
}

QJsonValue ValorJSON(const Propriedade& p, const TVO& objeto) {
    const QVariant v = p.le(objeto);
    // Integers go out as 64-bit numbers and decimals as doubles. An invalid date becomes a JSON
    // null; everything else falls through to text.
    switch (p.tipo) {
    case TipoValor::Inteiro:
    case TipoValor::Inteiro64:
        return v.toLongLong();
    case TipoValor::Decimal:
    case TipoValor::Moeda:
        return v.toDouble();
    case TipoValor::Data:
        return v.toDateTime().isValid() ? QJsonValue(v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz"))
                                        : QJsonValue();
    case TipoValor::Texto:
        break;
    }
    return v.toString();
}

QVariant ValorDoJSON(const Propriedade& p, const QJsonValue& valor) {
    if (valor.isNull() || valor.isUndefined())
        return {};
    if (p.tipo == TipoValor::Data)
        return QDateTime::fromString(valor.toString(), "yyyy-MM-ddTHH:mm:ss.zzz");
    return valor.toVariant();
}

void LeJSON(TVO& objeto, const QJsonObject& json) {
    const Mapeamento& mapa = objeto.GetMapa();
    const QJsonObject campos = json.value("fields").toObject();
    // Properties absent from "fields" keep their current values, so LeJSON can also update an
    // existing object.
    for (const Propriedade& p : mapa.propriedades)
        if (campos.contains(p.nome))
            p.grava(objeto, ValorDoJSON(p, campos.value(p.nome)));
    for (const Associacao& a : mapa.associacoes) {
        const QJsonValue valor = campos.value(a.nome);
        // A single related object is read only when the JSON holds an object there; a null or
        // missing value leaves it unchanged.
        if (!a.muitos && valor.isObject()) {
            LeJSON(a.objeto(objeto), valor.toObject());
            continue;
        }
        if (!a.muitos)
            continue;
        ListaVOBase& lista = a.lista(objeto);
        // The list is cleared first, so a missing or non-array value leaves it empty (toArray
        // gives an empty array).
        lista.Limpa();
        for (const QJsonValue& item : valor.toArray())
            if (auto filho = TJSonVO::JSONToObject(item))
                lista.AdicionaVO(std::move(filho));
    }
}

// Conversion of a column value by its database type; an invalid QVariant is "nothing".
QVariant ValorDaColuna(const QVariant& v) {
    // Dates on or before 1899-12-30 are treated as unset and leave the property unchanged.
    static const QDate zero(1899, 12, 30);
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return v;
    case QMetaType::QDate:
        return !v.isNull() && v.toDate() > zero ? v : QVariant();
    case QMetaType::QDateTime:
        return !v.isNull() && v.toDateTime().date() > zero ? v : QVariant();
    case QMetaType::QTime: {
        // A time becomes milliseconds since midnight, for example 00:00:01 gives 1000. Exactly
        // midnight gives 0 and counts as unset.
        const int ms = v.isNull() ? 0 : v.toTime().msecsSinceStartOfDay();
        return ms > 0 ? QVariant(ms) : QVariant();
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.isNull() ? QVariant() : v;
    default:
        return {};
    }
}

} // namespace

std::unique_ptr<TVO> TVO::Clone() const {
    // cria builds an instance of the object's own class, so the clone keeps the dynamic type.
    std::unique_ptr<TVO> copia = GetMapa().cria();
    CopiaValores(*this, *copia);
    return copia;
}

QJsonObject TVO::ToJSON() const {
    const Mapeamento& mapa = GetMapa();
    QJsonObject campos;
    for (const Propriedade& p : mapa.propriedades)
        campos.insert(p.nome, ValorJSON(p, *this));
    // The association accessors take a non-const object; here they are only read.
    TVO& eu = const_cast<TVO&>(*this);
    for (const Associacao& a : mapa.associacoes) {
        if (!a.muitos) {
            campos.insert(a.nome, a.objeto(eu).ToJSON());
            continue;
        }
        QJsonArray itens;
        const ListaVOBase& lista = a.lista(eu);
        for (qsizetype i = 0; i < lista.Quantidade(); ++i)
            itens.append(lista.ItemVO(i).ToJSON());
        campos.insert(a.nome, itens);
    }
    return QJsonObject{{"type", mapa.classe}, {"fields", campos}};
}

QString TVO::ToJSONString() const {
    return QString::fromUtf8(QJsonDocument(ToJSON()).toJson(QJsonDocument::Compact));
}

QString ToJSONString(const TVO* objeto) {
    return objeto ? objeto->ToJSONString() : QString();
}

std::unique_ptr<TVO> TJSonVO::JSONToObject(const QJsonValue& json) {
    if (json.isNull() || json.isUndefined())
        return nullptr;
    const QString classe = json.toObject().value("type").toString();
    const Mapeamento* mapa = MapaDaClasse(classe);
    // A name with no mapping throws rather than returning null. Null is reserved for a JSON null.
    if (!mapa)
        throw ErroMapeamento(("Classe desconhecida no JSON: " + classe).toStdString());
    std::unique_ptr<TVO> objeto = mapa->cria();
    LeJSON(*objeto, json.toObject());
    return objeto;
}

namespace {

void PreencheColuna(TVO& objeto, const QString& coluna, const QVariant& valorLido) {
    const Propriedade* p = objeto.GetMapa().PorColuna(coluna);
    // Result columns with no mapped property are ignored, so SELECT * may return extra columns.
    if (!p)
        return;
    const QVariant valor = ValorDaColuna(valorLido);
    if (valor.isValid())
        p->grava(objeto, valor);
}

} // namespace

void PreencheObjeto(TVO& objeto, const QSqlRecord& linha) {
    for (int i = 0; i < linha.count(); ++i)
        PreencheColuna(objeto, linha.fieldName(i), linha.value(i));
}

// The names from the statement itself where the driver allows: QIBASE's record()
// costs a catalogue query per NUMERIC column, on every row.
void PreencheObjeto(TVO& objeto, const QSqlQuery& consulta) {
    const QStringList colunas = BancoFirebird::ColunasDaConsulta(consulta);
    // If the driver cannot supply column names, this falls back to the record() path.
    if (colunas.isEmpty())
        return PreencheObjeto(objeto, consulta.record());
    for (int i = 0; i < colunas.size(); ++i)
        PreencheColuna(objeto, colunas[i], consulta.value(i));
}
