#pragma once

#include "persistence/Mapeamento.h"

#include <QJsonObject>

class QSqlQuery;
class QSqlRecord;

// Base of every value object: one object per row of its table, described by its
// class's mapping.
class TVO {
public:
    virtual ~TVO() = default;
    virtual const Mapeamento& GetMapa() const = 0;

    // A new object of the same class: every column copied, every related object
    // cloned in depth, every list of children left empty.
    std::unique_ptr<TVO> Clone() const;

    // {"type": class, "fields": {property: value, related object: {...}, list: [...]}};
    // dates as "yyyy-MM-ddTHH:mm:ss.zzz" (null when unset).
    QJsonObject ToJSON() const;
    QString ToJSONString() const;

protected:
    TVO() = default;
    TVO(const TVO&) = default;
    TVO& operator=(const TVO&) = default;
};

// Null-safe forms.
template <class T> std::unique_ptr<T> Clone(const T* objeto) {
    if (!objeto)
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(objeto->Clone().release()));
}
QString ToJSONString(const TVO* objeto);

// The reverse of ToJSON: the object of the recorded class; null for a JSON null.
namespace TJSonVO {
std::unique_ptr<TVO> JSONToObject(const QJsonValue& json);
template <class T> std::unique_ptr<T> JSONToObject(const QJsonValue& json) {
    std::unique_ptr<TVO> objeto = JSONToObject(json);
    if (objeto && !dynamic_cast<T*>(objeto.get()))
        throw ErroMapeamento("O objeto recebido é de outra classe: " + objeto->GetMapa().classe.toStdString());
    return std::unique_ptr<T>(static_cast<T*>(objeto.release()));
}
} // namespace TJSonVO

// Fills an existing object from a row: each column goes to the first key or
// column property of that exact name; NULL and non-positive dates leave the
// property as it is.
void PreencheObjeto(TVO& objeto, const QSqlRecord& linha);
void PreencheObjeto(TVO& objeto, const QSqlQuery& consulta);

// Class-level operations bound to a value-object class.
template <class T> struct TGenericVO {
    static std::unique_ptr<T> FromDBXReader(const QSqlQuery& consulta) {
        auto objeto = std::make_unique<T>();
        PreencheObjeto(*objeto, consulta);
        return objeto;
    }
    static QString FieldCaption(const QString& coluna) {
        const Propriedade* p = T::Mapa().PorColuna(coluna);
        return p && !p->chave ? p->coluna.Caption : QString();
    }
    static int FieldLength(const QString& coluna) {
        const Propriedade* p = T::Mapa().PorColuna(coluna);
        return p && !p->chave ? p->coluna.Length : 0;
    }
};

// Every mapped class, by class name ("TNfceCaixaVO"); null for an unknown name.
const Mapeamento* MapaDaClasse(const QString& classe);
QList<const Mapeamento*> TodosOsMapas();
