#pragma once

#include "checkout/dialogos/TelaEntrada.h"

#include <QStringList>

// "Desconto ou Acréscimo". The caller opens it with GetInteracao().AbreTelaModal;
// on mrOk it reads the choice (ComboOperacao, a position of Operacoes()) and the
// value typed (Valor) and applies them to the sale. "Confirmar (F12)" refuses a
// value that is not a number and the dialog stays.
class TFDescontoAcrescimo : public TelaEntrada {
    Q_OBJECT
    Q_PROPERTY(int ComboOperacao READ ComboOperacao WRITE DefineOperacao NOTIFY Alterada)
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
    // The value typed (Brazilian notation; empty counts as 0).
    double Valor() const;

protected:
    bool EntradaValida() const override;

private:
    int m_operacao = DescontoDinheiro;
};
