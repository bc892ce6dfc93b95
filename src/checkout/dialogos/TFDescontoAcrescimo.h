#pragma once

#include "Util/TelaDialogo.h"

#include <QStringList>

// "Desconto ou Acréscimo". The caller opens it with GetInteracao().AbreTelaModal;
// on mrOk it reads the choice (ComboOperacao, a position of Operacoes()) and the
// value typed (Valor) and applies them to the sale.
class TFDescontoAcrescimo : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(int ComboOperacao READ ComboOperacao WRITE DefineOperacao NOTIFY Alterada)
    Q_PROPERTY(QString EditEntrada READ EditEntrada WRITE DefineEntrada NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Desconto ou Acréscimo";

    // The choices of ComboOperacao, by position.
    enum Operacao {
        DescontoDinheiro,
        DescontoPercentual,
        AcrescimoDinheiro,
        AcrescimoPercentual,
        Nenhuma,
        CancelaDescontoAcrescimo,
        ValorFinal
    };
    static const QStringList& Operacoes();

    explicit TFDescontoAcrescimo(QObject* pai = nullptr);

    int ComboOperacao() const { return m_operacao; }
    void DefineOperacao(int operacao);
    QString EditEntrada() const { return m_entrada; }
    void DefineEntrada(const QString& texto);

    // The value typed (Brazilian notation; empty counts as 0).
    double Valor() const;

    // "Confirmar (F12)": a value that is not a number is refused and the dialog stays.
    void Confirma() override;

private:
    int m_operacao = DescontoDinheiro;
    QString m_entrada;
};
