#pragma once

#include "checkout/dialogos/TelaEntrada.h"

// The number dialog: one whole number. The caller sets Caption and LabelEntrada,
// opens it with GetInteracao().AbreTelaModal and, when the result is mrOk, reads Valor().
// "Confirmar (F12)" refuses a text that is not a whole number and the dialog stays.
class TFImportaNumero : public TelaEntrada {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY Alterada)
    Q_PROPERTY(QString LabelEntrada MEMBER LabelEntrada NOTIFY Alterada)
public:
    explicit TFImportaNumero(QObject* pai = nullptr);

    QString Caption;
    QString LabelEntrada;

    // The whole number typed; an empty field counts as 0.
    int Valor() const;

protected:
    bool EntradaValida() const override;
};
