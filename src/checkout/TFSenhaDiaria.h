#pragma once

#include "Util/TelaDialogo.h"

// "Senha Diária": asks the day's administrator password before an entry of the
// administrator menu. The caller compares Senha after the dialog closes with OK.
class TFSenhaDiaria : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(QString Senha READ senha WRITE DefineSenha NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Senha Diária";
    static constexpr const char* Rotulo = "Informe a Senha Diária: ";
    static constexpr int TamanhoMaximo = 20;

    using TelaDialogo::TelaDialogo;

    QString senha() const { return Senha; }
    // Keeps at most TamanhoMaximo characters.
    void DefineSenha(const QString& texto);

    void Confirma() { Fecha(mrOk); }
    void Cancela() override;
    // Enter confirms; Esc as every dialog.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString Senha;
};
