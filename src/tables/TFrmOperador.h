#pragma once

#include "Util/TelaDialogo.h"

#include <QList>
#include <QStringList>

// "Usuário do Sistema": a back-office user with the right `Direito` (CK120, CK121,
// CK123, CK173 or CK176) authorises an operation on a table.
class TFrmOperador : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(QString Usuario MEMBER Usuario NOTIFY Alterada)
    Q_PROPERTY(QString Senha MEMBER Senha NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Usuário do Sistema";

    explicit TFrmOperador(const QString& direito, const QString& modo = "MOV", QObject* pai = nullptr);

    // Fills the list of active users ("Selecione um Usuário").
    void FormShow();
    // "Acessar".
    void Acessar();

    QString Direito, Modo;
    QStringList Usuarios;
    QString Usuario, Senha;

    // After a granted close: the user who authorised.
    QString NomeAutorizou;
    int IdAutorizou = 0;

    // Opens the dialog for the right; true when a user holding it authorised.
    static bool Autoriza(const QString& direito, const QString& modo = "MOV");
};
