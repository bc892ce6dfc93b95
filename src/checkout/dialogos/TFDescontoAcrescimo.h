#pragma once

#include "checkout/dialogos/TelaDialogo.h"

#include <QStringList>

// "Desconto ou Acréscimo". The caller opens it with GetInteracao().AbreTelaModal;
// on mrOk it calls AplicaNaVenda with the sale's products total and running
// totals, which shows any refusal itself and returns true when the totals changed
// (the caller then runs AtualizaTotais).
class TFDescontoAcrescimo : public TelaDialogo {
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
    void Confirma();
    // "Cancela (ESC)".
    void Cancela();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The confirmed choice applied to the sale: valorTotalProdutos is the header's
    // VALOR_TOTAL_PRODUTOS, somaItens the running SomaItens; desconto and acrescimo
    // are the running totals, changed only when the choice is accepted. A refusal
    // shows its message and returns false.
    bool AplicaNaVenda(double valorTotalProdutos, double somaItens, double& desconto,
                       double& acrescimo) const;

private:
    int m_operacao = DescontoDinheiro;
    QString m_entrada;
};
