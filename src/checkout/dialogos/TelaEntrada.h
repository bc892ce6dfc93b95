#pragma once

#include "Util/TelaDialogo.h"

// A dialog with one value field, EditEntrada. Confirming refuses a text the
// dialog cannot read: its message is shown and the field takes the focus again.
class TelaEntrada : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString EditEntrada READ EditEntrada WRITE DefineEntrada NOTIFY Alterada)
public:
    QString EditEntrada() const { return m_entrada; }
    void DefineEntrada(const QString& texto);

    // "Confirmar (F12)": closes with mrOk when the value can be read.
    void Confirma() override;

protected:
    TelaEntrada(const QString& mensagemInvalida, QObject* pai);

    // Whether the text typed can be read as the dialog's value.
    virtual bool EntradaValida() const = 0;

private:
    QString m_mensagemInvalida;
    QString m_entrada;
};
