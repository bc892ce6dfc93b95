#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QAbstractItemModel;

namespace Relatorio {

// The rows a report prints, read by field name (case-insensitive).
class FonteDados {
public:
    virtual ~FonteDados() = default;
    virtual int Quantidade() const = 0;
    virtual bool TemCampo(const QString& campo) const = 0;
    virtual QVariant Valor(int linha, const QString& campo) const = 0;
};

class FonteDadosLista : public FonteDados {
public:
    explicit FonteDadosLista(QList<QVariantMap> linhas = {}) : m_linhas(std::move(linhas)) {}
    void Adiciona(const QVariantMap& linha) { m_linhas.append(linha); }

    int Quantidade() const override { return m_linhas.size(); }
    bool TemCampo(const QString& campo) const override;
    QVariant Valor(int linha, const QString& campo) const override;

private:
    QList<QVariantMap> m_linhas;
};

// A table model as data source: each column is a field named by its horizontal header
// (the given role), and values are read with `papelValor`.
class FonteDadosModelo : public FonteDados {
public:
    explicit FonteDadosModelo(const QAbstractItemModel& modelo, int papelCabecalho = Qt::DisplayRole,
                              int papelValor = Qt::EditRole);

    int Quantidade() const override;
    bool TemCampo(const QString& campo) const override { return Coluna(campo) >= 0; }
    QVariant Valor(int linha, const QString& campo) const override;

private:
    int Coluna(const QString& campo) const;

    const QAbstractItemModel& m_modelo;
    int m_papelCabecalho;
    int m_papelValor;
};

} // namespace Relatorio
