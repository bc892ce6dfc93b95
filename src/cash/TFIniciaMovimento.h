#pragma once

#include "Util/TelaDialogo.h"

#include <QStandardItemModel>
#include <QStringList>

// "Inicia Movimento do Terminal de Caixa": a manager or supervisor opens the cash
// session with the shift and the opening float, which is stored as a supply.
// "Acessar" or F12 confirms; "Cancelar" or Esc closes without a session.
class TFIniciaMovimento : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Login MEMBER Login NOTIFY Alterada)
    Q_PROPERTY(QString Senha MEMBER Senha NOTIFY Alterada)
    Q_PROPERTY(int TurnoSelecionado MEMBER TurnoSelecionado NOTIFY Alterada)
    Q_PROPERTY(QString FundoCaixa MEMBER FundoCaixa NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Inicia Movimento do Terminal de Caixa";
    static constexpr const char* Saudacao = "Seja Bem Vindo !";
    static constexpr const char* Instrucao = "Digite seu Usuário e Senha\r\npara efetuar o login";

    explicit TFIniciaMovimento(QObject* pai = nullptr);

    // Fills the logins and the shifts (ID > 0); the float has the focus.
    void FormShow();
    // F12 and "Acessar".
    void Confirma() override;
    // Enter in the shift grid: on to the float.
    void TurnoEscolhido() { DefineFoco("FundoCaixa"); }
    // Enter on a control: float, login, password and the password confirms; true when used.
    bool Enter(const QString& controle);

    // Shifts: ID and DESCRICAO.
    QStandardItemModel Turnos;
    QStringList Logins;
    QString Login, Senha;
    int TurnoSelecionado = 0;
    QString FundoCaixa = "0,00";

private:
    bool LeFundo(double& fundo);
    bool AutenticaGerente();
    void AbreMovimento(double fundo);
};
