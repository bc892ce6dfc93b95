#pragma once

#include "Util/TelaDialogo.h"

// "Movimento Aberto": at start, with a session found open, its operator confirms
// with his password. F12 confirms; "Confirmar (F12)" runs the start-of-day checks
// first. Esc or "Cancela (ESC)" closes with mrCancel: the program must then end.
class TFMovimentoAberto : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Titulo MEMBER Titulo NOTIFY Alterada)
    Q_PROPERTY(QString Login MEMBER Login NOTIFY Alterada)
    Q_PROPERTY(QString Senha MEMBER Senha NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Movimento Aberto";
    static constexpr const char* Instrucao = "Digite sua Senha para efetuar o login";

    explicit TFMovimentoAberto(QObject* pai = nullptr);

    // The session's title line and operator login, from GetSessao().Movimento.
    void FormShow();
    // F12: the shown login with the typed password opens the checkout (scAberto).
    void Confirma() override;
    // The "Confirmar (F12)" button.
    void ConfirmarClick() override;
    // Esc: the desktop is shown again and the screen closes with mrCancel.
    void Cancela() override;
    // Enter on the password presses "Confirmar (F12)"; true when used.
    bool Enter(const QString& controle);

    QString Titulo;
    QString Login;
    QString Senha;
};
