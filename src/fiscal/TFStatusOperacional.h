#pragma once

#include "Util/Tela.h"

#include <QString>

struct StatusSAT;

// "SAT - Consulta Status Operacional": the device's operational status, one value a line.
class TFStatusOperacional : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption CONSTANT)
    Q_PROPERTY(QString Cor READ Cor NOTIFY Alterada)
    Q_PROPERTY(QString MemoStatus READ MemoStatus NOTIFY Alterada)
public:
    using Tela::Tela;

    QString Caption() const { return QStringLiteral("SAT - Consulta Status Operacional"); }
    QString Cor() const { return m_cor; }
    QString MemoStatus() const { return m_memo; }

    // When the screen becomes active: asks the device and writes what it holds.
    void FormActivate();
    // "Fechar (ESC)".
    void Fechar() { Fecha(mrCancel); }
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The lines written for a status.
    static QString Linhas(const StatusSAT& status);

private:
    QString m_cor;
    QString m_memo;
};
