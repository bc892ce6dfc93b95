#pragma once

#include "Util/TelaDialogo.h"

// The number dialog: one whole number. The caller sets Caption and LabelEntrada,
// opens it with GetInteracao().AbreTelaModal and, when the result is mrOk, reads Valor().
class TFImportaNumero : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY Alterada)
    Q_PROPERTY(QString LabelEntrada MEMBER LabelEntrada NOTIFY Alterada)
    Q_PROPERTY(QString EditEntrada READ EditEntrada WRITE DefineEntrada NOTIFY Alterada)
public:
    explicit TFImportaNumero(QObject* pai = nullptr);

    QString Caption;
    QString LabelEntrada;

    QString EditEntrada() const { return m_entrada; }
    void DefineEntrada(const QString& texto);

    // The whole number typed; an empty field counts as 0.
    int Valor() const;

    // "Confirmar (F12)": a text that is not a whole number is refused and the dialog stays.
    void Confirma() override;

private:
    QString m_entrada;
};
