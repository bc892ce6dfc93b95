#pragma once

#include "Util/Tela.h"
#include "config/CertificadoA1.h"

#include <QAbstractTableModel>

// The certificates found, one per row: serial, company, CNPJ, expiry, issuer.
class ModeloCertificados : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloCertificados(QObject* pai = nullptr) : QAbstractTableModel(pai) {}
    void Define(QList<DadosCertificado> certificados);
    const QList<DadosCertificado>& Certificados() const { return m_certificados; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QList<DadosCertificado> m_certificados;
};

// The chooser of the certificate to use. Enter confirms the current row when the list has
// rows; Esc closes without a choice.
class TFrmSelecionaCertificado : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Cabecalho READ Cabecalho NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Selecione o Certificado a Ser Usado";

    explicit TFrmSelecionaCertificado(QList<DadosCertificado> certificados, QObject* pai = nullptr);

    ModeloCertificados& Lista() { return m_lista; }
    QString Cabecalho() const;
    int LinhaAtual() const { return m_linha; }
    void DefineLinhaAtual(int linha);
    // The serial of the chosen certificate; empty until confirmed.
    QString Escolhido() const { return m_escolhido; }

    void Confirma();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

private:
    ModeloCertificados m_lista;
    int m_linha = 0;
    QString m_escolhido;
};
