#pragma once

#include "Util/TelaDialogo.h"

// The value dialog of withdrawals and supplies: a description and an amount.
// "Confirmar (F12)" closes with OK when the amount is a number not below zero;
// "Cancela (ESC)" closes without.
class TFValorReal : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY Alterada)
    Q_PROPERTY(QString LabelEntrada MEMBER LabelEntrada NOTIFY Alterada)
    Q_PROPERTY(QString edtDescricao MEMBER edtDescricao NOTIFY Alterada)
    Q_PROPERTY(QString EditEntrada MEMBER EditEntrada NOTIFY Alterada)
public:
    TFValorReal(const QString& caption, const QString& rotulo, QObject* pai = nullptr);

    void Confirma() override;

    // The amount read when confirmed.
    double Valor() const { return m_valor; }

    QString Caption;
    QString LabelEntrada;
    QString edtDescricao;
    QString EditEntrada = "0,00";

private:
    double m_valor = 0;
};
