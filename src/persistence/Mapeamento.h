#pragma once

#include "Util/Currency.h"

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class TVO;
class Mapeamento;

enum class TLocalDisplay { ldGrid = 1, ldLookup = 2, ldComboBox = 4 };
Q_DECLARE_FLAGS(TLocalDisplayColumn, TLocalDisplay)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocalDisplayColumn)

enum class TStrategy { sAuto, sIdentity, sSequence, sTable };

// A mapped column. Length is the display width in grids, not a database size;
// a transient column is never written.
struct TColumn {
    QString Name;
    QString Caption;
    int Length = 0;
    TLocalDisplayColumn LocalDisplay =
        TLocalDisplay::ldGrid | TLocalDisplay::ldLookup | TLocalDisplay::ldComboBox;
    bool Transiente = false;

    bool LocalDisplayIs(TLocalDisplay item) const { return LocalDisplay.testFlag(item); }
    bool LocalDisplayContainsOneTheseItems(TLocalDisplayColumn itens) const {
        return (LocalDisplay & itens) != 0;
    }
    TColumn Clone() const { return *this; }
};

struct TFormatter {
    QString Formatter;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// How a property keeps its value; the ORM writes and reads each kind by its own rule.
enum class TipoValor { Inteiro, Inteiro64, Texto, Decimal, Moeda, Data };

class ErroMapeamento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One mapped property: the key (TId), a column (TColumn) or a column shown from
// a related object (TColumnDisplay, never written nor read from a row).
struct Propriedade {
    QString nome;
    TipoValor tipo = TipoValor::Texto;
    bool chave = false;
    TStrategy estrategia = TStrategy::sAuto;
    TColumn coluna;
    QString nomeQualificado; // TColumnDisplay: related object + "." + its property
    TFormatter formato;
    std::function<QVariant(const TVO&)> le;
    std::function<void(TVO&, const QVariant&)> grava;

    bool Exibicao() const { return !nomeQualificado.isEmpty(); }
    bool Gravavel() const { return !chave && !coluna.Transiente && !Exibicao(); }
    // A value left at its initial state: 0, empty text, no date.
    bool Vazio(const TVO& objeto) const;
};

// Owning list of value objects, reachable without knowing the element class.
class ListaVOBase {
public:
    virtual ~ListaVOBase() = default;
    virtual void AdicionaVO(std::unique_ptr<TVO> item) = 0;
    virtual qsizetype Quantidade() const = 0;
    virtual TVO& ItemVO(qsizetype indice) const = 0;
    virtual void Limpa() = 0;
};

template <class T> class ListaVO : public ListaVOBase {
public:
    ListaVO() = default;
    ListaVO(ListaVO&&) = default;
    ListaVO& operator=(ListaVO&&) = default;

    T& Adiciona(std::unique_ptr<T> item) {
        m_itens.push_back(std::move(item));
        return *m_itens.back();
    }
    void AdicionaVO(std::unique_ptr<TVO> item) override {
        auto* tipado = dynamic_cast<T*>(item.get());
        if (!tipado)
            throw std::logic_error("Objeto de classe diferente da lista");
        item.release();
        m_itens.emplace_back(tipado);
    }
    qsizetype Quantidade() const override { return static_cast<qsizetype>(m_itens.size()); }
    TVO& ItemVO(qsizetype indice) const override { return *m_itens.at(static_cast<size_t>(indice)); }
    void Limpa() override { m_itens.clear(); }
    // Hands the elements over, leaving the list empty.
    std::vector<std::unique_ptr<T>> Extrai() { return std::exchange(m_itens, {}); }

    T& operator[](qsizetype indice) const { return *m_itens.at(static_cast<size_t>(indice)); }
    qsizetype size() const { return Quantidade(); }
    bool empty() const { return m_itens.empty(); }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

private:
    std::vector<std::unique_ptr<T>> m_itens;
};

// A relation to another value object: one-to-one (TAssociation) or one-to-many
// (TManyValuedAssociation). The related rows are those whose ForeingColumn
// equals this object's LocalColumn.
struct Associacao {
    QString nome;
    bool muitos = false;
    QString ForeingColumn;
    QString LocalColumn;
    const Mapeamento& (*mapaRelacionado)() = nullptr;
    std::function<TVO&(TVO&)> objeto;        // one-to-one
    std::function<ListaVOBase&(TVO&)> lista; // one-to-many
};

// Everything the ORM, the row reader, the JSON form and the grids know about a
// value-object class.
class Mapeamento {
public:
    QString classe;
    QString tabela;
    std::function<std::unique_ptr<TVO>()> cria;
    QList<Propriedade> propriedades;
    QList<Associacao> associacoes;

    // The first key or column property whose column name is exactly `coluna`.
    const Propriedade* PorColuna(const QString& coluna) const;
    const Propriedade* PorNome(const QString& nome) const;
    const Associacao* AssociacaoPorNome(const QString& nome) const;
    const Propriedade& Chave() const;
};

// Caption of a column: its words with the first letter of each in upper case
// ("ID_NFCE_CAIXA" -> "Id Nfce Caixa").
QString LegendaDaColuna(const QString& coluna);

namespace mapeamento_detalhe {

template <class T> constexpr TipoValor TipoDe();
template <> constexpr TipoValor TipoDe<int>() {
    return TipoValor::Inteiro;
}
template <> constexpr TipoValor TipoDe<qint64>() {
    return TipoValor::Inteiro64;
}
template <> constexpr TipoValor TipoDe<QString>() {
    return TipoValor::Texto;
}
template <> constexpr TipoValor TipoDe<double>() {
    return TipoValor::Decimal;
}
template <> constexpr TipoValor TipoDe<Currency>() {
    return TipoValor::Moeda;
}
template <> constexpr TipoValor TipoDe<QDateTime>() {
    return TipoValor::Data;
}

QVariant ParaVariant(int v);
QVariant ParaVariant(qint64 v);
QVariant ParaVariant(const QString& v);
QVariant ParaVariant(double v);
QVariant ParaVariant(Currency v);
QVariant ParaVariant(const QDateTime& v);

// Conversions from a row or JSON value; a value that cannot be read as the
// property's type raises ErroMapeamento naming the property.
void DeVariant(const QVariant& v, int& destino, const QString& nome);
void DeVariant(const QVariant& v, qint64& destino, const QString& nome);
void DeVariant(const QVariant& v, QString& destino, const QString& nome);
void DeVariant(const QVariant& v, double& destino, const QString& nome);
void DeVariant(const QVariant& v, Currency& destino, const QString& nome);
void DeVariant(const QVariant& v, QDateTime& destino, const QString& nome);

} // namespace mapeamento_detalhe

// Builds the mapping of class V, one call per property in declaration order:
//   MapaDe<V>("TNfceCaixaVO", "NFCE_CAIXA").Id(PROP(Id)).Coluna(PROP(Nome), "NOME")
template <class V> class MapaDe {
public:
    MapaDe(const char* classe, const char* tabela) {
        m_mapa.classe = classe;
        m_mapa.tabela = tabela;
        m_mapa.cria = [] { return std::make_unique<V>(); };
    }

    MapaDe& Id(const char* nome, int V::*membro) {
        Propriedade& p = Adiciona(nome, membro, "ID");
        p.chave = true;
        p.coluna.Caption = "ID";
        p.formato = {"000000", Qt::AlignCenter};
        return *this;
    }

    template <class T> MapaDe& Coluna(const char* nome, T V::*membro, const char* coluna) {
        Propriedade& p = Adiciona(nome, membro, coluna);
        if (p.tipo == TipoValor::Moeda)
            p.formato = {"###,###,##0.00", Qt::AlignRight};
        return *this;
    }

    MapaDe& Transiente(const char* nome, QString V::*membro, const char* coluna) {
        Adiciona(nome, membro, coluna).coluna.Transiente = true;
        return SemExibicao();
    }

    // A column shown from a related object: `qualificado` is "RelatedObject.Property".
    MapaDe& Exibe(const char* nome, QString V::*membro, const char* coluna, const char* qualificado) {
        Adiciona(nome, membro, coluna).nomeQualificado = qualificado;
        return *this;
    }

    // The last property is hidden in grids.
    MapaDe& SemExibicao() {
        m_mapa.propriedades.back().coluna.LocalDisplay = {};
        return *this;
    }

    template <class R> MapaDe& Um(const char* nome, R V::*membro, const char* foreing, const char* local) {
        Associacao a{nome, false, foreing, local, &R::Mapa, {}, {}};
        a.objeto = [membro](TVO& o) -> TVO& { return static_cast<V&>(o).*membro; };
        m_mapa.associacoes.append(std::move(a));
        return *this;
    }

    template <class R>
    MapaDe& Muitos(const char* nome, ListaVO<R> V::*membro, const char* foreing, const char* local) {
        Associacao a{nome, true, foreing, local, &R::Mapa, {}, {}};
        a.lista = [membro](TVO& o) -> ListaVOBase& { return static_cast<V&>(o).*membro; };
        m_mapa.associacoes.append(std::move(a));
        return *this;
    }

    operator Mapeamento() { return std::move(m_mapa); }

private:
    template <class T> Propriedade& Adiciona(const char* nome, T V::*membro, const char* coluna) {
        Propriedade p;
        p.nome = nome;
        p.tipo = mapeamento_detalhe::TipoDe<T>();
        p.coluna.Name = coluna;
        p.coluna.Caption = LegendaDaColuna(coluna);
        p.le = [membro](const TVO& o) {
            return mapeamento_detalhe::ParaVariant(static_cast<const V&>(o).*membro);
        };
        p.grava = [membro, nome = p.nome](TVO& o, const QVariant& v) {
            mapeamento_detalhe::DeVariant(v, static_cast<V&>(o).*membro, nome);
        };
        m_mapa.propriedades.append(std::move(p));
        return m_mapa.propriedades.back();
    }

    Mapeamento m_mapa;
};

// Names a member of the class V being mapped together with its text, so that
// the property name and the member always agree.
#define PROP(membro) #membro, &V::membro
